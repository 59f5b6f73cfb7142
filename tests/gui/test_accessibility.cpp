// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "support/ProgramUnderTest.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// Qt keeps one interface per object in its cache and owns it, so callers never delete the result.
// The pointer comparisons with parent() further down rely on that cache handing back the same
// interface each time.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Looks the button up by object name among the descendants of Data1. A name that matches nothing
// gives null, and callers use the result without a test, so the names in the data rows have to
// match exactly.
QToolButton* button(Form1& form, const char* name) {
    return form.Data1()->findChild<QToolButton*>(QString::fromLatin1(name));
}

// Every node below the root, with what is wrong with the tree there; empty when nothing is.
QStringList treeFaults(QAccessibleInterface* node, const QString& path) {
    QStringList faults;
    const QAccessible::Role role = node->role();
    // Only these two roles may go unnamed. Any other nameless node adds a fault, and the walk
    // still goes on into its children, so one run lists every fault.
    const bool mayBeNameless = role == QAccessible::Client || role == QAccessible::Separator;
    if (!mayBeNameless && node->text(QAccessible::Name).isEmpty())
        faults << path + QStringLiteral(": no name (role %1)").arg(role);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A child without an object is shown by its index, so the third child of the root reads
        // "Form1Client/#2".
        const QString where = path + u'/' +
                              (child && child->object() ? child->object()->objectName()
                                                        : QStringLiteral("#%1").arg(i));
        // Recorded and skipped, because the checks below dereference the child.
        if (!child) {
            faults << where + QStringLiteral(": missing");
            continue;
        }
        // The link is tested both ways: the child has to name this node as its parent, and this
        // node has to find the child at the index it was fetched from.
        if (child->parent() != node)
            faults << where + QStringLiteral(": its parent is another node");
        if (node->indexOfChild(child) != i)
            faults << where + QStringLiteral(": its parent finds it at %1")
                                  .arg(node->indexOfChild(child));
        // Depth first, with the faults of a subtree following those of its top node. The recursion
        // ends at nodes without children, so it relies on the tree having no cycle.
        faults << treeFaults(child, where);
    }
    return faults;
}

} // namespace

// Each test function, and each data row, runs against its own program: init() builds it, the test
// starts it, and cleanup() drops the form.
class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    // Dereferences the form unchecked; the tests call it only after the program has been started.
    Form1& f() { return *m_program->form; }

    // Three records are the fewest that tell a step from a jump: from either end, one step lands
    // on Blur and a jump lands on the opposite end. They are added before the program starts.
    // Tests that press keys through the focused widget start here.
    void startWithRecords() {
        m_program->folder.addRecord("Abba", "Arrival", "Rock", true, false, false);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", false, true, false);
        m_program->folder.addRecord("Cure", "Disintegration", "Rock", true, true, false);
        QVERIFY(m_program->startActive());
    }

    // Sends the key to whichever widget has the focus, not to a navigation button, so a widget
    // must hold the focus first. Only the first combination of the sequence is used.
    void press(const QKeySequence& key) {
        const QKeyCombination combination = key[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(),
                        combination.keyboardModifiers());
    }

private slots:
    void init() { m_program = std::make_unique<ProgramUnderTest>(); }

    void cleanup() {
        QVERIFY(m_program->prompts.allAnswersUsed());
        // The rest of the program object lives until the next init() replaces it, so the form is
        // destroyed here explicitly.
        m_program->form.reset();
    }

    // startAt names the button clicked before the key, which makes each row independent of the
    // record shown at start. The two "stays" rows begin at an end and expect the same artist
    // again.
    void movesBetweenRecordsByKey_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QString>("artist");
        QTest::newRow("next") << DataControl::NextKey << "Data1First"
                              << "Blur";
        QTest::newRow("next at the last stays") << DataControl::NextKey << "Data1Last"
                                                << "Cure";
        QTest::newRow("previous") << DataControl::PreviousKey << "Data1Last"
                                  << "Blur";
        QTest::newRow("previous at the first stays") << DataControl::PreviousKey << "Data1First"
                                                     << "Abba";
        QTest::newRow("first") << DataControl::FirstKey << "Data1Last"
                               << "Abba";
        QTest::newRow("last") << DataControl::LastKey << "Data1First"
                              << "Cure";
    }

    // The keys work with the typing focus in a text box, where Ctrl+Home and Ctrl+End would
    // otherwise move the caret, and leave the record once, as a click does.
    void movesBetweenRecordsByKey() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, startAt);
        QFETCH(QString, artist);
        startWithRecords();
        button(f(), startAt.toLatin1().constData())->click();
        f().Text1()->setFocus();
        // Puts the caret in the middle of a four-letter artist, where Ctrl+Home and Ctrl+End would
        // both have somewhere to move it.
        f().Text1()->setCursorPosition(2);
        // Created after the positioning click, so it counts only what the key causes. The count is
        // one in the "stays" rows too, where the record does not change.
        QSignalSpy leaving(f().Data1(), &DataControl::aboutToLeaveRecord);
        press(key);
        QCOMPARE(f().Text1()->text(), artist);
        QCOMPARE(leaving.size(), 1);
        QCOMPARE(QApplication::focusWidget(), f().Text1());
    }

    void savesTypedTextOnAKeyAsOnAClick() {
        startWithRecords();
        f().Text2()->setFocus();
        // With everything selected, the typing replaces the old title instead of being added to
        // it.
        f().Text2()->selectAll();
        QTest::keyClicks(f().Text2(), "Arrival (Deluxe)");
        press(DataControl::NextKey);
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        // Going to Blur and back makes the box show the title of the record again, so the
        // comparison is not met by typed text that was merely left standing.
        press(DataControl::FirstKey);
        QCOMPARE(f().Text2()->text(), QStringLiteral("Arrival (Deluxe)"));
        QCOMPARE(f().Data1()->recordSet()->FieldValue("Title").toString(),
                 QStringLiteral("Arrival (Deluxe)"));
    }

    // While a new record is entered the buttons are hidden and so are their keys.
    void keysRestWhileANewRecordIsEntered() {
        startWithRecords();
        QTest::mouseClick(f().CmdAdd(), Qt::LeftButton);
        QVERIFY(f().Data1()->isHidden());
        f().Text1()->setFocus();
        QTest::keyClicks(f().Text1(), "Dido");
        QSignalSpy leaving(f().Data1(), &DataControl::aboutToLeaveRecord);
        // Each key goes to Text1, which has the focus. None may leave the record, end the adding
        // or change the typed name.
        for (const QKeySequence& key : {DataControl::FirstKey, DataControl::PreviousKey,
                                        DataControl::NextKey, DataControl::LastKey})
            press(key);
        QCOMPARE(leaving.size(), 0);
        QVERIFY(f().Data1()->recordSet()->isAdding());
        QCOMPARE(f().Text1()->text(), QStringLiteral("Dido"));
    }

    // The bindings are written out instead of being taken from the DataControl constants, so
    // changing a key there makes a row fail. The comparison is exact, down to "PgUp" and "PgDown".
    void reportsTheKeysAsKeyBindings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("binding");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("first") << "Data1First"
                               << "Ctrl+Home"
                               << "First record";
        QTest::newRow("previous") << "Data1Previous"
                                  << "Ctrl+PgUp"
                                  << "Previous record";
        QTest::newRow("next") << "Data1Next"
                              << "Ctrl+PgDown"
                              << "Next record";
        QTest::newRow("last") << "Data1Last"
                              << "Ctrl+End"
                              << "Last record";
    }

    void reportsTheKeysAsKeyBindings() {
        QFETCH(QString, name);
        QFETCH(QString, binding);
        QFETCH(QString, accessibleName);
        startWithRecords();
        QAccessibleInterface* iface = accessible(button(f(), name.toLatin1().constData()));
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), accessibleName);
        // Comparing whole lists also rules out a second binding on the same button.
        QCOMPARE(iface->actionInterface()->keyBindingsForAction(
                     QAccessibleActionInterface::pressAction()),
                 QStringList{binding});
    }

    void exposesTheStatusBarAndItsPanes() {
        QVERIFY(m_program->start());
        QAccessibleInterface* bar = accessible(f().pnlBar());
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Status bar"));
        QStringList names;
        for (int i = 0; i < bar->childCount(); ++i) {
            QCOMPARE(bar->child(i)->role(), QAccessible::StaticText);
            names << bar->child(i)->text(QAccessible::Name);
        }
        // The key monitors are never seen and not read.
        QCOMPARE(names, QStringList({f().pnlStatus()->caption(), "Time of day", "Caps Lock off",
                                     "Num Lock off"}));
        // With an empty caption the pane falls back to a fixed name, so it is never nameless.
        f().pnlStatus()->setCaption(QString());
        QCOMPARE(accessible(f().pnlStatus())->text(QAccessible::Name),
                 QStringLiteral("Status line"));
        f().pnlTime()->setCaption(QStringLiteral("12:00:01"));
        QCOMPARE(accessible(f().pnlTime())->text(QAccessible::Name), QStringLiteral("12:00:01"));
        QAccessibleTextInterface* text = accessible(f().pnlTime())->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 8);
        // The end offset is exclusive: 0 to 5 covers the first five of the eight characters in
        // "12:00:01".
        QCOMPARE(text->text(0, 5), QStringLiteral("12:00"));
    }

    void groupsTheOptionsAndCheckBoxesInTheirFrames() {
        QVERIFY(m_program->start());
        auto* media = f().findChild<SSFrame*>(QStringLiteral("Frame3D1"));
        auto* category = f().findChild<SSFrame*>(QStringLiteral("Frame3D2"));
        QAccessibleInterface* mediaGroup = accessible(media);
        QAccessibleInterface* categoryGroup = accessible(category);
        QCOMPARE(mediaGroup->role(), QAccessible::Grouping);
        QCOMPARE(mediaGroup->text(QAccessible::Name), QStringLiteral("Media and category"));
        QCOMPARE(categoryGroup->role(), QAccessible::Grouping);
        QCOMPARE(categoryGroup->text(QAccessible::Name), QStringLiteral("Category"));
        QCOMPARE(categoryGroup->parent(), mediaGroup);
        // geometry() is relative to the parent widget, so the inner frame is shifted by the outer
        // frame's position to reach client coordinates. With the outer frame at (10, 20) and the
        // inner at (5, 30), the area starts at (15, 50).
        const QRect categoryArea = category->geometry().translated(media->pos());
        for (SSOption* option : f().Opt1Array()) {
            QCOMPARE(accessible(option)->parent(), categoryGroup);
            // parent() proves only the upward link; this proves that the group lists the option as
            // well.
            QVERIFY(categoryGroup->indexOfChild(accessible(option)) >= 0);
            // Still on the pixels it was placed on, inside the frame's border.
            const QRect onClient(option->mapTo(f().centralWidget(), QPoint(0, 0)), option->size());
            QVERIFY(categoryArea.contains(onClient));
        }
        for (SSCheck* check : {f().ChkCD(), f().ChkLP(), f().ChkCassette()}) {
            QCOMPARE(accessible(check)->parent(), mediaGroup);
            QVERIFY(media->geometry().contains(
                QRect(check->mapTo(f().centralWidget(), QPoint(0, 0)), check->size())));
        }
    }

    // The access key of each option caption, as for the other buttons.
    void optionsReportTheirAccessKeys() {
        QVERIFY(m_program->start());
        for (SSOption* option : f().Opt1Array()) {
            // The expected key is derived from the caption: "&Rock" would give "Alt+R".
            const QStringList expected{QKeySequence::mnemonic(option->caption()).toString()};
            QCOMPARE(accessible(option)->actionInterface()->keyBindingsForAction(
                         QAccessibleActionInterface::pressAction()),
                     expected);
        }
        // One literal value, so the test does not rest only on keys computed from the captions.
        QCOMPARE(accessible(f().Opt1(9))->text(QAccessible::Accelerator), QStringLiteral("Alt+E"));
        // Without an ampersand there is no access key, and the list has to be empty, not hold an
        // empty string.
        f().Opt1(0)->setCaption(QStringLiteral("Rock"));
        QCOMPARE(accessible(f().Opt1(0))
                     ->actionInterface()
                     ->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList());
    }

    // Every control of the window is a node with a name, reached from its parent and leading
    // back to it; the pictures that only feed the icon are not in the tree.
    void everyControlIsReadWithItsName() {
        startWithRecords();
        QAccessibleInterface* client = accessible(f().centralWidget());
        // A failure ends the test here, so collect() below can follow children without testing for
        // null.
        QCOMPARE(treeFaults(client, QStringLiteral("Form1Client")), QStringList());
        QList<QObject*> reached;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
            reached << node->object();
            for (int i = 0; i < node->childCount(); ++i)
                collect(node->child(i));
        };
        collect(client);
        QVERIFY(!reached.contains(f().Image1()));
        QVERIFY(!reached.contains(f().Image2()));
        // The reverse check: from the widgets to the tree, which finds controls the walk never
        // reached. Widgets hidden within the form are left out.
        for (QWidget* control : f().centralWidget()->findChildren<QWidget*>()) {
            if (control != f().Image1() && control != f().Image2() && control->isVisibleTo(&f()))
                QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
