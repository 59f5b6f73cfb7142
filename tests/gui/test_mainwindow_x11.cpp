// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

// The main window as a real X server draws it. The picture is kept in the build folder
// (screenshots/form1.png) for a person to look at.
class TestMainWindowX11 : public QObject {
    Q_OBJECT

    // Starts the program, shows its window on the X server and takes what the server shows.
    static bool shows(ProgramUnderTest& program, QImage* shot) {
        if (!program.start())
            return false;
        Form1& form = *program.form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return false;
        QTest::qWait(200);
        *shot = form.screen()->grabWindow(form.winId()).toImage();
        return true;
    }

private slots:
    void drawsTheMainWindow() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        ProgramUnderTest program;
        program.folder.addRecord("Miles Davis", "Kind of Blue", "Jazz", true, true, false);
        QImage shot;
        QVERIFY(shows(program, &shot));
        Form1& form = *program.form;
        QDir().mkpath(QStringLiteral("screenshots"));
        shot.save(QStringLiteral("screenshots/form1.png"));

        const QPoint client = form.centralWidget()->mapTo(&form, QPoint(4, 4));
        QCOMPARE(QColor(shot.pixel(client)), QColor(192, 192, 192));
        const QPoint insideText = form.Text1()->mapTo(
            &form, QPoint(form.Text1()->width() - 8, form.Text1()->height() / 2));
        QCOMPARE(QColor(shot.pixel(insideText)), QColor(Qt::white));
        QVERIFY(program.prompts.allAnswersUsed());
    }

    // The check boxes and options stand on the frames' grey, not on patches of their own.
    void framesAreTheWindowsGrey_data() {
        QTest::addColumn<QString>("frame");
        QTest::newRow("media") << QStringLiteral("Frame3D1");
        QTest::newRow("category") << QStringLiteral("Frame3D2");
    }

    void framesAreTheWindowsGrey() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QFETCH(QString, frame);
        ProgramUnderTest program;
        program.folder.addRecord("Miles Davis", "Kind of Blue", "Jazz", true, true, false);
        QImage shot;
        QVERIFY(shows(program, &shot));
        Form1& form = *program.form;
        const auto* area = form.findChild<QWidget*>(frame);
        QVERIFY(area);
        const QRect onShot(area->mapTo(&form, QPoint()), area->size());
        int grey = 0;
        for (int y = onShot.top(); y <= onShot.bottom(); ++y) {
            for (int x = onShot.left(); x <= onShot.right(); ++x)
                grey += shot.pixel(x, y) == qRgb(192, 192, 192) ? 1 : 0;
        }
        const double fraction = double(grey) / (onShot.width() * onShot.height());
        qInfo("%s: %.0f%% grey", qPrintable(frame), fraction * 100);
        QVERIFY2(fraction > 0.8, qPrintable(QStringLiteral("only %1% of %2 is the window's grey")
                                                .arg(qRound(fraction * 100))
                                                .arg(frame)));
    }
};

QTEST_MAIN(TestMainWindowX11)
#include "test_mainwindow_x11.moc"
