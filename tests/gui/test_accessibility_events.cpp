// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/widgets/SSPanel.h"
#include "support/ProgramUnderTest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// What a screen reader was told: the accessible events the program raised.
struct HeardEvent {
    QAccessible::Event type;
    QObject* object;
    QString inserted;
    QString removed;
    // What a notification said as it was shown.
    QString notice;
};

QList<HeardEvent>& heard() {
    static QList<HeardEvent> events;
    return events;
}

void listen(QAccessibleEvent* event) {
    HeardEvent entry{event->type(), event->object(), {}, {}, {}};
    QAccessibleInterface* source = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && source &&
        source->role() == QAccessible::Notification)
        entry.notice = source->text(QAccessible::Name);
    if (event->type() == QAccessible::TextInserted) {
        entry.inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        entry.inserted = update->textInserted();
        entry.removed = update->textRemoved();
    }
    heard() << entry;
}

// The text changes a screen reader heard from the object, as "+inserted" and "-removed".
QStringList textChangesOf(const QObject* object) {
    QStringList changes;
    for (const HeardEvent& event : std::as_const(heard())) {
        if (event.object != object)
            continue;
        if (event.type != QAccessible::TextInserted && event.type != QAccessible::TextUpdated)
            continue;
        if (!event.removed.isEmpty())
            changes << u'-' + event.removed;
        if (!event.inserted.isEmpty())
            changes << u'+' + event.inserted;
    }
    return changes;
}

QStringList noticesHeard() {
    QStringList notices;
    for (const HeardEvent& event : std::as_const(heard())) {
        if (!event.notice.isEmpty())
            notices << event.notice;
    }
    return notices;
}

} // namespace

// The events reach a screen reader only while Qt's AT-SPI bridge is on, which takes an X
// server and an accessibility bus: ctest runs this suite through tests/atspi/run-under-atspi.sh.
class TestAccessibilityEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    Form1& f() { return *m_program->form; }

private slots:
    void initTestCase() {
        QAccessible::installUpdateHandler(listen);
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
                 "Qt's AT-SPI bridge is off: run the test through tests/atspi/run-under-atspi.sh");
    }

    void init() {
        m_program = std::make_unique<ProgramUnderTest>();
        m_program->folder.addRecord("Abba", "Arrival", "Rock", true, false, false);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", false, true, false);
        QVERIFY(m_program->start());
        f().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f()));
        heard().clear();
    }

    void cleanup() {
        QVERIFY(m_program->prompts.allAnswersUsed());
        m_program->form.reset();
    }

    // Each validation message written into the status line reaches the screen reader as new
    // text; the line cleared for the next entry is heard as removed text.
    void announcesNewStatusLineMessages() {
        QTest::mouseClick(f().CmdAdd(), Qt::LeftButton);
        const QString before = f().pnlStatus()->caption();
        heard().clear();
        QTest::mouseClick(f().CmdUpdate(), Qt::LeftButton);
        const QString message = f().pnlStatus()->caption();
        QVERIFY(!message.isEmpty());
        QStringList expected;
        if (!before.isEmpty())
            expected << u'-' + before;
        QStringList inserted = textChangesOf(f().pnlStatus());
        QCOMPARE(inserted.mid(0, expected.size()), expected);
        inserted.remove(0, expected.size());
        QCOMPARE(inserted.join(QString()).remove(u'+'), message);
    }

    // What changes away from the focus is shown as a notification, which Orca speaks: the
    // record a move reaches, the validation message.
    void noticesWhatChangedAwayFromTheFocus_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("next record") << "Data1Next" << QStringList{"Blur, Parklife"};
        QTest::newRow("update of a blank entry")
            << "CmdUpdate"
            << QStringList{"Artist Name blank. Release Title blank. Media type blank. "
                           "Category blank."};
    }

    void noticesWhatChangedAwayFromTheFocus() {
        QFETCH(QString, button);
        QFETCH(QStringList, notices);
        if (button == QLatin1String("CmdUpdate"))
            QTest::mouseClick(f().CmdAdd(), Qt::LeftButton);
        QCoreApplication::processEvents();
        heard().clear();
        auto* pressed = f().findChild<QAbstractButton*>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QTRY_COMPARE(noticesHeard(), notices);
    }

    // The clock changes every second and must not talk over the status line.
    void theClockStaysQuiet() {
        f().pnlTime()->setCaption(QStringLiteral("12:00:02"));
        QCOMPARE(textChangesOf(f().pnlTime()), QStringList());
    }
};

QTEST_MAIN(TestAccessibilityEvents)
#include "test_accessibility_events.moc"
