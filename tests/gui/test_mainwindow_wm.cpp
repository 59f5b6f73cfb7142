// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/StatusBarLayout.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// True once a window manager has announced itself on the display's root window.
bool windowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return found;
}

// Where pnlNum stands for a maximised window, whose frame fills the screen's work area.
int maximisedPaneLeft(const Form1& form) {
    const StatusBarLayout layout = StatusBarLayout::forWindowWidth(
        Twips::fromPixels(form.screen()->availableGeometry().width()), 510, 540, 840);
    return Twips::toPixels(layout.numLeft);
}

} // namespace

// The main window under a real window manager, openbox, which draws a border round a normal
// window and none round a maximised one, and tells the program its frame only after resizing.
class TestMainWindowWm : public QObject {
    Q_OBJECT

    QProcess m_windowManager;

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(m_windowManager.waitForStarted(), "openbox could not be started");
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 10000);
        if (Twips::toPixels(1440) != 96)
            QSKIP("the placements are checked at 96 DPI");
    }

    void cleanupTestCase() {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    // Restored, the outer size is the normal size, and the status panes follow the frame in
    // every state: back where they stood when maximised again.
    void followsTheFrameOfEachState() {
        ProgramUnderTest program;
        QVERIFY(program.start());
        Form1& f = *program.form;
        // A busy machine may take a while to start the X server and the window manager.
        constexpr int Patience = 20000;
        f.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&f, Patience));
        QTRY_VERIFY_WITH_TIMEOUT(f.isMaximized(), Patience);
        QTRY_COMPARE(f.pnlNum()->x(), maximisedPaneLeft(f));

        f.showNormal();
        QTRY_VERIFY(!f.isMaximized());
        QTRY_COMPARE(f.frameGeometry().width(), Twips::toPixels(8070));
        QTRY_COMPARE(f.pnlNum()->x(), Twips::toPixels(7260));
        QCOMPARE(f.pnlStatus()->width(), Twips::toPixels(5480));
        for (SSFrame* frame : f.findChildren<SSFrame*>())
            QVERIFY2(f.pnlBar()->y() > frame->geometry().bottom(), qPrintable(frame->objectName()));

        f.showMaximized();
        QTRY_VERIFY(f.isMaximized());
        QTRY_COMPARE(f.pnlNum()->x(), maximisedPaneLeft(f));
        QTest::qWait(300);
        QCOMPARE(f.pnlNum()->x(), maximisedPaneLeft(f));
        QVERIFY(program.prompts.allAnswersUsed());
    }
};

QTEST_MAIN(TestMainWindowWm)
#include "test_mainwindow_wm.moc"
