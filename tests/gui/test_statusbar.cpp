// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/StatusBarClock.h"
#include "platform/database/Database.h"
#include "platform/desktop/MhState.h"
#include "platform/system/Clock.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSPanel.h"
#include "state/ProgramState.h"
#include "support/MenuItems.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedPrompts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <sqlite3.h>

namespace {

// Both sides of every picture comparison pass through here, because QImage counts images of
// different pixel formats as unequal even when they look the same.
QImage imageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Asks the window's icon for its 32 by 32 picture. Images of different sizes never compare equal,
// so the result can only match a reference picture of that size.
QImage iconShown(const Form1& form) {
    return imageOf(form.windowIcon().pixmap(QSize(32, 32)));
}

// What another program finds in the catalogue file.
struct CatalogueFile {
    QString integrity;
    QStringList artists;
    // Nobody holds a lock on the file: no connection is left open in a transaction.
    bool free = false;
};

// Opens a second connection without SQLITE_OPEN_CREATE, so a missing file ends as an error text in
// integrity and not as a new empty database. In that case artists stays empty and free stays
// false. Write access is needed for the lock probe at the end.
CatalogueFile inspect(const QString& path) {
    CatalogueFile found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        found.integrity = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite hands out a handle even when opening fails, and it must still be closed. The
        // error text is copied first because it belongs to that handle.
        sqlite3_close(db);
        return found;
    }
    // Gathers the first column of every row. A statement that fails to prepare stays null, the
    // first step then returns an error, and the list comes back empty.
    auto column = [db](const char* sql) {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    };
    // A sound file yields the single row "ok", while a damaged one yields a row for each problem,
    // so the joined text equals "ok" only for a sound file.
    found.integrity = column("PRAGMA integrity_check").join(u'\n');
    found.artists = column("SELECT Artist FROM Audio ORDER BY rowid");
    // BEGIN EXCLUSIVE fails if another connection still holds a write transaction. With no busy
    // timeout set, it gives up at once. The ROLLBACK releases the lock again.
    found.free =
        sqlite3_exec(db, "BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return found;
}

// The window system hands its close to the native window, which passes it on to the widget.
void closeAsTheWindowManagerDoes(Form1& form) {
    QCloseEvent close;
    // The native window exists only once the form has been shown, so call show() first. The widget
    // receives this as a spontaneous close, unlike the one that form.close() sends.
    QCoreApplication::sendEvent(form.windowHandle(), &close);
}

} // namespace

// Runs the main window against a catalogue of two records and checks its status bar, its icon, its
// About box and the ways it ends. Qt Test calls init() and cleanup() around each test and each
// data row, so every run has its own program. A test first calls start() to load the window, then
// mostly drives the clock by hand through tick() with a fixed time.
class TestStatusBar : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    // May be called again after the form was reset, which loads a new window for the same program.
    // The reference lasts only until the next reset.
    Form1& start() {
        if (!m_program->start())
            QTest::qFail("the main window did not start", __FILE__, __LINE__);
        return *m_program->form;
    }

    static StatusBarClock* clockOf(Form1& form) { return form.findChild<StatusBarClock*>(); }

    // Ticks while the window is minimised and returns which picture each tick showed.
    QStringList minimisedTicks(Form1& form, int count) {
        // Failures come back as a one-item list, so the caller's QCOMPARE prints the reason in
        // place of the expected letters.
        StatusBarClock* clock = clockOf(form);
        if (!clock)
            return {QStringLiteral("the window has no clock")};
        form.showMinimized();
        if (!QTest::qWaitFor([&] { return form.isMinimized(); }))
            return {QStringLiteral("the window did not minimise")};
        const QImage a = imageOf(form.Image1()->pixmap());
        const QImage b = imageOf(form.Image2()->pixmap());
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            // Ticking directly gives one step per pass without waiting a second for the timer.
            clock->tick();
            const QImage icon = iconShown(form);
            // "?" marks an icon that is neither picture, which no expected list contains.
            shown << (icon == a   ? QStringLiteral("A")
                      : icon == b ? QStringLiteral("B")
                                  : QStringLiteral("?"));
        }
        return shown;
    }

private slots:
    void initTestCase() {
        // As in the program: only the end of the main window ends the event loop.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // The records must be in the catalogue before a test calls start(). Their order matters too:
    // the closing test expects Abba before Blur by rowid.
    void init() {
        m_program = std::make_unique<ProgramUnderTest>();
        m_program->folder.addRecord("Abba", "Arrival", "Rock", true, false, false);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", false, true, false);
    }

    void cleanup() {
        // The clock is shared by the whole process, so a fixed time left in place would reach the
        // next test.
        Clock::use(nullptr);
        QVERIFY(m_program->prompts.allAnswersUsed());
        m_program->form.reset();
    }

    void showsTheTimeOfDay_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one second past midnight") << QTime(0, 0, 1) << "00:00:01";
        QTest::newRow("afternoon, 24-hour clock") << QTime(13, 5, 9) << "13:05:09";
        // The 999 milliseconds must be dropped: rounding up would show midnight.
        QTest::newRow("last second of the day") << QTime(23, 59, 59, 999) << "23:59:59";
    }

    void showsTheTimeOfDay() {
        QFETCH(QTime, now);
        QFETCH(QString, shown);
        Form1& form = start();
        // Loading the window must leave the pane empty; the first tick fills it.
        QCOMPARE(form.pnlTime()->caption(), QString());
        StatusBarClock* clock = clockOf(form);
        QVERIFY(clock);
        Clock::use(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 23), now)));
        clock->tick();
        QCOMPARE(form.pnlTime()->caption(), shown);
    }

    void tmrTimeRunsFromStartUp() {
        Form1& form = start();
        auto* tmrTime = form.pnlBar()->findChild<QTimer*>("tmrTime", Qt::FindDirectChildrenOnly);
        QVERIFY(tmrTime);
        QCOMPARE(tmrTime->interval(), 1000);
        QVERIFY(tmrTime->isActive());
        StatusBarClock* clock = clockOf(form);
        QVERIFY(clock);
        Clock::use(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 23), QTime(0, 0, 1))));
        // No tick is called here. QTRY_COMPARE keeps the event loop running, so the text can only
        // appear if the timer itself drives the clock.
        QTRY_COMPARE(form.pnlTime()->caption(), QStringLiteral("00:00:01"));
    }

    void turnsTheIconOnlyWhileMinimised() {
        Form1& form = start();
        // If both pictures were the same, the letters A and B would prove nothing.
        QVERIFY(imageOf(form.Image1()->pixmap()) != imageOf(form.Image2()->pixmap()));
        QCOMPARE(iconShown(form), imageOf(form.Image1()->pixmap()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(minimisedTicks(form, 5), QStringList({"A", "B", "A", "B", "A"}));

        form.showNormal();
        QTRY_VERIFY(!form.isMinimized());
        // An odd number of ticks matters: if they turned the icon, it would go from A to B, A and
        // B, and the next check would fail.
        for (int i = 0; i < 3; ++i)
            clockOf(form)->tick();
        QCOMPARE(iconShown(form), imageOf(form.Image1()->pixmap()));
        // The sequence resumes where it stopped. Five minimised ticks ended on A, so the sixth
        // shows B; had the three ticks in between counted, this would be the ninth and show A.
        QCOMPARE(minimisedTicks(form, 2), QStringList({"B", "A"}));

        // A window loaded afresh starts again from picture A.
        m_program->form.reset();
        Form1& again = start();
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(minimisedTicks(again, 2), QStringList({"A", "B"}));
    }

    void showsTheLockKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("onText");
        QTest::addColumn<QString>("lockName");
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << "kstCaps"
                                   << "pnlCaps"
                                   << "pnlNum"
                                   << "CAPS"
                                   << "Caps Lock";
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << "kstNum"
                                  << "pnlNum"
                                  << "pnlCaps"
                                  << "NUM"
                                  << "Num Lock";
    }

    // Without an X server the monitors learn the state from the presses that reach the program.
    void showsTheLockKeys() {
        QFETCH(int, key);
        QFETCH(QString, monitor);
        QFETCH(QString, pane);
        QFETCH(QString, other);
        QFETCH(QString, onText);
        QFETCH(QString, lockName);
        Form1& form = start();
        auto* kst = form.pnlBar()->findChild<MhState*>(monitor, Qt::FindDirectChildrenOnly);
        QVERIFY(kst);
        QVERIFY(kst->isHidden());
        // The test rests on this: the key presses below decide the state only if the monitor does
        // not ask the window system.
        QVERIFY(!kst->readsWindowSystem());
        auto* shown = form.pnlBar()->findChild<SSPanel*>(pane);
        auto* untouched = form.pnlBar()->findChild<SSPanel*>(other);
        QCOMPARE(shown->caption(), QString());
        form.show();
        // Key presses sent to the native window reach the form's widgets as typed input, so the
        // window must be active first.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // A screen reader hears the state either way, though the pane is empty while off.
        auto read = [](SSPanel* pane) {
            return QAccessible::queryAccessibleInterface(pane)->text(QAccessible::Name);
        };
        QCOMPARE(read(shown), lockName + QStringLiteral(" off"));
        QTest::keyClick(form.windowHandle(), Qt::Key(key));
        QCOMPARE(shown->caption(), onText);
        QCOMPARE(read(shown), lockName + QStringLiteral(" on"));
        // An ordinary key must leave the lock as it is.
        QTest::keyClick(form.windowHandle(), Qt::Key_A);
        QCOMPARE(shown->caption(), onText);
        QTest::keyClick(form.windowHandle(), Qt::Key(key));
        QCOMPARE(shown->caption(), QString());
        QCOMPARE(read(shown), lockName + QStringLiteral(" off"));
        QCOMPARE(untouched->caption(), QString());
    }

    void showsTheAboutBox() {
        Form1& form = start();
        const QString status = form.pnlStatus()->caption();
        // The answer has to be queued before the menu item opens the box; cleanup() checks that it
        // was used.
        m_program->prompts.expectMessage(Prompts::Ok);
        QCOMPARE(MenuItems::trigger(form, "MnuAbout"), QString());
        QCOMPARE(m_program->prompts.shown().size(), 1);
        const QString mismatch = m_program->prompts.messageMismatch(
            0,
            QStringLiteral("Korvanel\r\n\r\nA catalogue of your record collection, made with Qt "
                           "and SQLite by the Korvanel developers.\r\n"),
            QStringLiteral("About Korvanel"), Prompts::OkOnly);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(form.pnlStatus()->caption(), status);
        QVERIFY(form.Data1()->recordSet());
    }

    void endsAtOnceWithTheCatalogueClosed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit") << "Exit";
        QTest::newRow("window manager") << "close";
        QTest::newRow("window manager while adding") << "close while adding";
    }

    void endsAtOnceWithTheCatalogueClosed() {
        QFETCH(QString, how);
        Form1& form = start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (how == "close while adding") {
            // Leaves a transaction open and a record half typed, so closing has to deal with both.
            // "Half typed" must not turn up among the artists later.
            form.Data1()->database()->BeginTransaction();
            form.Data1()->BeginNewRecord();
            form.Text1()->setText(QStringLiteral("Half typed"));
        }
        // Both timers die with this object, so the ten-second guard cannot fire during a later
        // test.
        QObject context;
        // The zero delay holds the action back until exec() is running, since a quit requested
        // before that would have no loop to end.
        QTimer::singleShot(0, &context, [&] {
            if (how == "Exit")
                QCOMPARE(MenuItems::trigger(form, "MnuExit"), QString());
            else
                closeAsTheWindowManagerDoes(form);
        });
        // Only reached when the program failed to end.
        QTimer::singleShot(10000, &context, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(m_program->prompts.shown().size(), 0);
        // The form still exists here, so these checks show that ending the program released the
        // catalogue, not the form's destructor.
        QVERIFY(!form.Data1()->recordSet());
        QVERIFY(!form.Data1()->database());
        const CatalogueFile file = inspect(m_program->folder.catalogue());
        QCOMPARE(file.integrity, QStringLiteral("ok"));
        QCOMPARE(file.artists, QStringList({"Abba", "Blur"}));
        QVERIFY(file.free);
    }

    // The program may close its own window, as around a compaction; only the user's close ends it.
    void closingTheWindowItselfKeepsTheCatalogue() {
        Form1& form = start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A close from code must be accepted, yet leave the record set open.
        QVERIFY(form.close());
        QVERIFY(form.Data1()->recordSet());
    }
};

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
