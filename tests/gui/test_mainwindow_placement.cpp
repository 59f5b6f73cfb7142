// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/widgets/CachedLookStyle.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// The main window's controls stand where the layout puts them, none reaches into another (an
// overlap drags the neighbour into every repaint of a control that changes at each move), and
// the text boxes and scroll bars drawn from cached looks look as drawn in full.
class TestMainWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (Twips::toPixels(1440) != 96)
            QSKIP("positions are checked to the pixel at 96 DPI");
    }

    void placesEachControlWhereTheLayoutSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("twips");
        const std::pair<const char*, QPoint> places[] = {
            {"Label1", {240, 360}},      {"Text1", {1680, 240}},     {"Label2", {240, 1200}},
            {"Text2", {1680, 1080}},     {"Image1", {2745, 1635}},   {"Image2", {4035, 1650}},
            {"ChkCD", {3360, 3120}},     {"ChkLP", {3360, 3480}},    {"ChkCassette", {3360, 3840}},
            {"Data1", {480, 3480}},      {"CmdAdd", {240, 3960}},    {"CmdUpdate", {960, 3960}},
            {"CmdDelete", {1770, 3960}}, {"Frame3D1", {3120, 2145}}, {"Frame3D2", {4785, 2400}},
        };
        for (const auto& [name, at] : places)
            QTest::newRow(name) << QString::fromLatin1(name) << at;
        const QPoint options[] = {{4890, 2760}, {4890, 3120}, {4890, 3480}, {4890, 3840},
                                  {4890, 4170}, {6120, 2760}, {6105, 3120}, {6120, 3480},
                                  {6120, 3825}, {6120, 4140}};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("Opt1(%d)", i) << QStringLiteral("Opt1(%1)").arg(i) << options[i];
    }

    void placesEachControlWhereTheLayoutSays() {
        QFETCH(QString, name);
        QFETCH(QPoint, twips);
        ScriptedPrompts prompts;
        Form1 form(prompts);
        const QWidget* control = name.startsWith("Opt1(")
                                     ? form.Opt1(name.mid(5, name.size() - 6).toInt())
                                     : form.findChild<QWidget*>(name);
        QVERIFY(control);
        // Members of a frame stand in it; the layout places them on the client area.
        QCOMPARE(control->mapTo(form.centralWidget(), QPoint(0, 0)),
                 QPoint(Twips::toPixels(twips.x()), Twips::toPixels(twips.y())));
    }

    // A text box whose frame is copied from the cache looks exactly as one drawn in full, in
    // every state a move or a validation leaves it in.
    void cachedFramesLookAsDrawn_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("marked");
        QTest::newRow("plain") << false << false;
        QTest::newRow("focused") << true << false;
        QTest::newRow("marked blank") << false << true;
        QTest::newRow("focused and marked") << true << true;
    }

    void cachedFramesLookAsDrawn() {
        QFETCH(bool, focused);
        QFETCH(bool, marked);
        CachedLookStyle cached;
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            QWidget window;
            window.resize(300, 60);
            auto* box = new QLineEdit(QStringLiteral("Sigur Rós"), &window);
            box->setGeometry(10, 10, 280, 37);
            if (i == 1)
                box->setStyle(&cached);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Drawn once before the change, so that a stale copy would show.
            window.grab();
            if (marked) {
                QPalette palette = box->palette();
                palette.setColor(QPalette::Base, QColor(255, 255, 128));
                box->setPalette(palette);
            }
            if (focused) {
                window.activateWindow();
                box->setFocus();
                QTRY_VERIFY(box->hasFocus());
            }
            images[i] = window.grab().toImage();
        }
        QCOMPARE(images[1], images[0]);
    }

    // A scroll bar copied from the cache looks as one drawn in full, wherever it stands and
    // after a change that a stale copy would miss.
    void cachedScrollBarsLookAsDrawn_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("marked");
        QTest::newRow("at the top") << Qt::Vertical << 0 << false << false;
        QTest::newRow("halfway") << Qt::Vertical << 500 << false << false;
        QTest::newRow("at the end") << Qt::Vertical << 1000 << false << false;
        QTest::newRow("disabled") << Qt::Vertical << 500 << true << false;
        QTest::newRow("other colours") << Qt::Vertical << 500 << false << true;
        QTest::newRow("across") << Qt::Horizontal << 250 << false << false;
    }

    void cachedScrollBarsLookAsDrawn() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, value);
        QFETCH(bool, disabled);
        QFETCH(bool, marked);
        CachedLookStyle cached;
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            QScrollBar bar(orientation);
            bar.setRange(0, 1000);
            bar.setPageStep(200);
            bar.resize(orientation == Qt::Vertical ? QSize(16, 260) : QSize(260, 16));
            if (i == 1)
                bar.setStyle(&cached);
            bar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bar));
            // Drawn once before the change, so that a stale copy would show.
            bar.grab();
            bar.setValue(value);
            bar.setDisabled(disabled);
            if (marked) {
                QPalette palette = bar.palette();
                palette.setColor(QPalette::Button, QColor(200, 80, 80));
                palette.setColor(QPalette::Window, QColor(80, 80, 200));
                bar.setPalette(palette);
            }
            images[i] = bar.grab().toImage();
        }
        QCOMPARE(images[1], images[0]);
    }

    // Frames hold controls by design; every other pair of controls is apart, wherever a frame
    // holds them.
    void noControlReachesIntoAnother() {
        ScriptedPrompts prompts;
        Form1 form(prompts);
        QWidget* client = form.centralWidget();
        QList<QWidget*> controls;
        QList<QRect> places;
        QList<QWidget*> holders{client};
        for (SSFrame* frame : client->findChildren<SSFrame*>())
            holders << frame;
        for (QWidget* frameOrClient : holders) {
            for (QWidget* child :
                 frameOrClient->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (qobject_cast<SSFrame*>(child) || child == form.pnlBar())
                    continue;
                controls << child;
                places << QRect(child->mapTo(client, QPoint(0, 0)), child->size());
            }
        }
        QVERIFY(controls.size() > 20);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect overlap = places[i] & places[j];
                QVERIFY2(overlap.isEmpty(),
                         qPrintable(QStringLiteral("%1 and %2 share %3 x %4 pixels")
                                        .arg(controls[i]->objectName(), controls[j]->objectName())
                                        .arg(overlap.width())
                                        .arg(overlap.height())));
            }
        }
    }
};

QTEST_MAIN(TestMainWindowPlacement)
#include "test_mainwindow_placement.moc"
