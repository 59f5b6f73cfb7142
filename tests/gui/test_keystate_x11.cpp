// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/desktop/MhState.h"
#include "platform/desktop/X11LockKeys.h"
#include "platform/widgets/SSPanel.h"
#include "state/ProgramState.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {

// Presses and releases a key on the X server's keyboard, as the user would on the real one.
bool pressOnTheServer(const QString& keysym) {
    // The call blocks until xdotool ends or 30 seconds pass. A true result means only that the
    // tool ended normally with code 0, so callers still have to wait for the program to notice the
    // key.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keysym});
    // A tool that cannot be started also ends up here, because waitForFinished() is then false and
    // errorString() gives the cause. The exit code means something only after a normal exit, so
    // the status is tested before it.
    if (!xdotool.waitForFinished() || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0) {
        qWarning("xdotool key %s failed: %s %s", qPrintable(keysym),
                 qPrintable(xdotool.errorString()), xdotool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A lock key toggles, so it is pressed only when the lock differs from the wanted state. With on =
// true and the lock already on, nothing is pressed and the wait ends at once. False means that the
// press failed or the state did not arrive within the wait.
bool setLock(Qt::Key key, const QString& keysym, bool on) {
    if (X11LockKeys::isLocked(key) != on && !pressOnTheServer(keysym))
        return false;
    return QTest::qWaitFor([&] { return X11LockKeys::isLocked(key) == on; });
}

// Whether any pixel inside the pane's bevel is darker than its grey, that is, text is drawn.
bool hasText(const QImage& shot, const QWidget& pane, const QWidget& window) {
    // The shot covers the whole window, so the pane's corner is mapped to window coordinates
    // first. A 100 by 20 pane at (10, 5) leaves x 12 to 107 and y 7 to 22 once two pixels are
    // taken off each side for the bevel.
    const QRect inside =
        QRect(pane.mapTo(&window, QPoint(0, 0)), pane.size()).adjusted(2, 2, -2, -2);
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 96)
                return true;
    return false;
}

} // namespace

// The lock indicators under a real X server: the keys are pressed on the server's keyboard, so
// the program learns of them from the server's keyboard state and not from its own key events.
class TestKeyStateX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    // This returns a reference, so QVERIFY, which leaves with a plain return, cannot be used here.
    // A lock that should be on at start has to be set before this call.
    Form1& start() {
        if (!m_program->start())
            QTest::qFail("the main window did not start", __FILE__, __LINE__);
        return *m_program->form;
    }

private slots:
    // The server's locks outlast each test, so both are switched off before the program is built.
    // The platform is checked first, so that on other platforms no key is pressed. The program is
    // built here but not started, which lets a test change a lock in between.
    void init() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(setLock(Qt::Key_CapsLock, QStringLiteral("Caps_Lock"), false));
        QVERIFY(setLock(Qt::Key_NumLock, QStringLiteral("Num_Lock"), false));
        m_program = std::make_unique<ProgramUnderTest>();
    }

    void cleanup() {
        m_program->form.reset();
        if (m_program)
            QVERIFY(m_program->prompts.allAnswersUsed());
    }

    // Each row names the monitor and pane of one lock as well as the pane of the other, so that a
    // mix-up between the two shows. The key column is used only by showsALockAlreadyOnAtStart.
    void followsTheLockKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keysym");
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("onText");
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << "Caps_Lock"
                                   << "kstCaps"
                                   << "pnlCaps"
                                   << "pnlNum"
                                   << "CAPS";
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << "Num_Lock"
                                  << "kstNum"
                                  << "pnlNum"
                                  << "pnlCaps"
                                  << "NUM";
    }

    // The window is never shown, so no key event reaches it.
    void followsTheLockKey() {
        QFETCH(QString, keysym);
        QFETCH(QString, monitor);
        QFETCH(QString, pane);
        QFETCH(QString, other);
        QFETCH(QString, onText);
        Form1& form = start();
        auto* kst = form.pnlBar()->findChild<MhState*>(monitor);
        QVERIFY(kst);
        QVERIFY(kst->readsWindowSystem());
        auto* shown = form.pnlBar()->findChild<SSPanel*>(pane);
        auto* untouched = form.pnlBar()->findChild<SSPanel*>(other);
        // Both locks were switched off in init(), so the caption has to start empty.
        QCOMPARE(shown->caption(), QString());

        QVERIFY(pressOnTheServer(keysym));
        // The press comes from another process, so the caption is polled while events are handled.
        // The first press turns the lock on and the second turns it off again.
        QTRY_COMPARE(shown->caption(), onText);
        QVERIFY(kst->isOn());
        QVERIFY(pressOnTheServer(keysym));
        QTRY_COMPARE(shown->caption(), QString());
        QVERIFY(!kst->isOn());
        QCOMPARE(untouched->caption(), QString());
    }

    void showsALockAlreadyOnAtStart_data() { followsTheLockKey_data(); }

    void showsALockAlreadyOnAtStart() {
        QFETCH(int, key);
        QFETCH(QString, keysym);
        QFETCH(QString, pane);
        QFETCH(QString, other);
        QFETCH(QString, onText);
        QVERIFY(setLock(Qt::Key(key), keysym, true));
        Form1& form = start();
        // No retry here: the caption has to be right as soon as start() returns, since no key
        // changes after the window exists.
        QCOMPARE(form.pnlBar()->findChild<SSPanel*>(pane)->caption(), onText);
        QCOMPARE(form.pnlBar()->findChild<SSPanel*>(other)->caption(), QString());
        // After the last test no further init() runs, so the lock is switched off here and does
        // not stay on at the server.
        QVERIFY(setLock(Qt::Key(key), keysym, false));
    }

    // The picture is kept in the build folder (screenshots/statusbar.png) for a person to look at.
    void drawsTheStatusBar() {
        QVERIFY(setLock(Qt::Key_CapsLock, QStringLiteral("Caps_Lock"), true));
        Form1& form = start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.pnlTime()->caption().isEmpty());
        // The caption is set before its pixels reach the screen, and the grab reads the screen, so
        // painting gets a little time.
        QTest::qWait(200);
        const QImage shot = form.screen()->grabWindow(form.winId()).toImage();
        const QRect bar(form.pnlBar()->mapTo(&form, QPoint(0, 0)), form.pnlBar()->size());
        QDir().mkpath(QStringLiteral("screenshots"));
        shot.copy(bar).save(QStringLiteral("screenshots/statusbar.png"));

        QCOMPARE(form.pnlCaps()->caption(), QStringLiteral("CAPS"));
        QVERIFY(hasText(shot, *form.pnlStatus(), form));
        QVERIFY(hasText(shot, *form.pnlTime(), form));
        QVERIFY(hasText(shot, *form.pnlCaps(), form));
        // Num Lock is off since init(), so its pane has to be without dark pixels. This also shows
        // that hasText() does not simply find text everywhere.
        QVERIFY(!hasText(shot, *form.pnlNum(), form));
        QVERIFY(setLock(Qt::Key_CapsLock, QStringLiteral("Caps_Lock"), false));
    }
};

QTEST_MAIN(TestKeyStateX11)
#include "test_keystate_x11.moc"
