// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DiscPictures.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The program's windows are light grey.
QPalette greyPalette() {
    // Starts from a copy of the application's palette, so the text, light and dark colours stay as
    // they were and only the window background differs.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    return palette;
}

// Turns an image by a quarter without resampling, so pixels can be compared exactly. In a 32 by 32
// image the pixel at 0,0 goes to 31,0 clockwise and to 0,31 the other way. Width and height change
// places in the result.
QImage rotatedQuarter(const QImage& image, bool clockwise) {
    QImage rotated(image.height(), image.width(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint to =
                clockwise ? QPoint(image.height() - 1 - y, x) : QPoint(y, image.width() - 1 - x);
            // Reading and writing whole colour values this way needs a direct-colour format; an
            // indexed image would expect a colour table index here. The caller converts to ARGB32
            // first.
            rotated.setPixel(to, image.pixel(x, y));
        }
    }
    return rotated;
}

// Clicks the button's indicator, which a click reaches however wide a layout made the button.
void clickIndicator(QAbstractButton* button) {
    // The option takes the button's current size, state and direction, from which the style works
    // out where the indicator lies. The rectangle is in the button's own coordinates, which is
    // what the mouse click expects.
    QStyleOptionButton option;
    option.initFrom(button);
    // A radio button and anything derived from it is asked for the radio indicator; any other
    // button is treated as a check box.
    const QStyle::SubElement indicator = qobject_cast<QRadioButton*>(button)
                                             ? QStyle::SE_RadioButtonIndicator
                                             : QStyle::SE_CheckBoxIndicator;
    const QRect rect = button->style()->subElementRect(indicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test runs the private slots in turn. A slot ending in _data fills a table first, and the slot
// of the same name without that ending then runs once for each row, reading its columns with
// QFETCH.
class TestControls3d : public QObject {
    Q_OBJECT

private slots:
    void optionGroupKeepsAtMostOneSelected_data();
    void optionGroupKeepsAtMostOneSelected();
    void captionColorStaysUntilChanged_data();
    void captionColorStaysUntilChanged();
    void tabStopDecidesWhetherTabVisits_data();
    void tabStopDecidesWhetherTabVisits();
    void frameAccessKeyFocusesNextControl();
    void frameMembersKeepTheirPixels_data();
    void frameMembersKeepTheirPixels();
    void copiedLooksMatchPainting_data();
    void copiedLooksMatchPainting();
    void deferredIconsMatchTheStyle_data();
    void deferredIconsMatchTheStyle();
    void panelNameSaysWhatItShows_data();
    void panelNameSaysWhatItShows();
    void panelCaptionIsReadLiterally();
    void optionNameDropsOnlyTheAccessKeyMark_data();
    void optionNameDropsOnlyTheAccessKeyMark();
    void panelBevelShading_data();
    void panelBevelShading();
    void twipsAt96Dpi_data();
    void twipsAt96Dpi();
    void discPicturesTurnAndKeepToPalette();
};

enum class OptionAction { ProgramSelect, ProgramDeselect, UserClick, ClearSelection };

// The rows assume that option 7 is selected before the action. An expected index of -1 means that
// nothing is selected, and clearing the group needs no target, so -1 stands there too.
void TestControls3d::optionGroupKeepsAtMostOneSelected_data() {
    QTest::addColumn<OptionAction>("action");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expected");

    QTest::newRow("program selects 3") << OptionAction::ProgramSelect << 3 << 3;
    QTest::newRow("user clicks 2") << OptionAction::UserClick << 2 << 2;
    // A second click on the selected option must not switch it off, whereas the program may do so,
    // as the next row shows.
    QTest::newRow("user clicks the selected 7") << OptionAction::UserClick << 7 << 7;
    QTest::newRow("program deselects the selected 7") << OptionAction::ProgramDeselect << 7 << -1;
    QTest::newRow("program deselects unselected 2") << OptionAction::ProgramDeselect << 2 << 7;
    QTest::newRow("program clears the group") << OptionAction::ClearSelection << -1 << -1;
}

void TestControls3d::optionGroupKeepsAtMostOneSelected() {
    QFETCH(OptionAction, action);
    QFETCH(int, target);
    QFETCH(int, expected);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    SSOptionGroup group(&window);
    // Options get their index from the order in which they are added, so the loop counter, the
    // caption and the index agree from 0 to 7.
    for (int i = 0; i < 8; ++i) {
        auto* option = new SSOption(QStringLiteral("Option %1").arg(i), &window);
        layout->addWidget(option);
        group.addOption(option);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Selecting 7 first gives every action an old selection to replace, keep or clear.
    group.option(7)->setChecked(true);

    switch (action) {
    case OptionAction::ProgramSelect:
        group.option(target)->setChecked(true);
        break;
    case OptionAction::ProgramDeselect:
        group.option(target)->setChecked(false);
        break;
    case OptionAction::UserClick:
        clickIndicator(group.option(target));
        break;
    case OptionAction::ClearSelection:
        group.clearSelection();
        break;
    }

    QCOMPARE(group.selectedIndex(), expected);
    // The index alone could be right while two buttons are checked, so each button is compared as
    // well. With -1 expected, i == expected is false throughout and no button may be checked.
    for (int i = 0; i < group.count(); ++i)
        QCOMPARE(group.option(i)->isChecked(), i == expected);
}

void TestControls3d::captionColorStaysUntilChanged_data() {
    QTest::addColumn<QColor>("color");

    QTest::newRow("red") << QColor(Qt::red);
    // This colour equals the one a caption has by default. Setting it must still count as a choice
    // of its own, and not as a return to whatever the window uses.
    QTest::newRow("system window text") << QApplication::palette().color(QPalette::WindowText);
}

// Sets a caption colour twice, toggles the box on and off and recolours the window; after all that
// the last colour set must still be in force.
void TestControls3d::captionColorStaysUntilChanged() {
    QFETCH(QColor, color);

    QWidget window;
    window.setPalette(greyPalette());
    auto* layout = new QVBoxLayout(&window);
    auto* check = new SSCheck(QStringLiteral("&Vinyl"), &window);
    layout->addWidget(check);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A different colour goes in first, so the second call has something to change even in the row
    // that uses the default text colour.
    check->setCaptionColor(QColor(Qt::darkGreen));
    check->setCaptionColor(color);
    clickIndicator(check);
    QVERIFY(check->isChecked());
    clickIndicator(check);
    QVERIFY(!check->isChecked());
    // The window's own text colour must not take the caption back.
    QPalette windowPalette = window.palette();
    windowPalette.setColor(QPalette::WindowText, QColor(Qt::blue));
    window.setPalette(windowPalette);

    QCOMPARE(check->captionColor(), color);
    // Both colour groups are checked because Qt paints from the Inactive group when the window
    // loses activation, and the caption must not change colour then.
    QCOMPARE(check->palette().color(QPalette::Active, QPalette::WindowText), color);
    QCOMPARE(check->palette().color(QPalette::Inactive, QPalette::WindowText), color);
}

void TestControls3d::tabStopDecidesWhetherTabVisits_data() {
    QTest::addColumn<bool>("tabStop");

    QTest::newRow("tab stop") << true;
    QTest::newRow("no tab stop") << false;
}

// Puts the check box between an edit and a button and presses Tab once, which shows whether the
// box is visited or passed over.
void TestControls3d::tabStopDecidesWhetherTabVisits() {
    QFETCH(bool, tabStop);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* check = new SSCheck(QStringLiteral("&Tape"), &window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(edit);
    layout->addWidget(check);
    layout->addWidget(button);
    check->setTabStop(tabStop);
    window.show();
    window.activateWindow();
    // Keyboard focus is reported only for the active window, so the test waits for activation
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_Tab);
    // Tab follows the order of creation: edit, check box, button. Without a tab stop the focus
    // goes straight from the edit to the button. The cast gives both branches of the conditional a
    // common pointer type.
    QCOMPARE(QApplication::focusWidget(), tabStop ? static_cast<QWidget*>(check) : button);
    QCOMPARE(check->tabStop(), tabStop);

    // Turning the tab stop off affects only the Tab key; a click must still check the box and give
    // it the focus.
    clickIndicator(check);
    QVERIFY(check->isChecked());
    QCOMPARE(QApplication::focusWidget(), check);
}

// A frame takes no input itself, so Alt+M from its caption "&Media" has to land on the control
// that follows it. The focus starts in the edit, so a key that did nothing would be noticed.
void TestControls3d::frameAccessKeyFocusesNextControl() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* frame = new SSFrame(QStringLiteral("&Media"), &window);
    auto* check = new SSCheck(QStringLiteral("Compact disc"), &window);
    Twips::place(edit, 120, 120, 1500, 300);
    Twips::place(frame, 120, 600, 2400, 1200);
    Twips::place(check, 360, 960, 1800, 300);
    // Frame and check box are siblings here and the frame's area covers the box, so the frame is
    // kept at the bottom of the stack, where it cannot hide the box.
    frame->lower();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), check);
}

// Covers the hand-over both before and after the window is shown, since Qt treats a visible child
// differently from one that has never been shown when its parent changes.
void TestControls3d::frameMembersKeepTheirPixels_data() {
    QTest::addColumn<bool>("shownFirst");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("before the window shows") << false << false;
    QTest::newRow("in a shown window") << true << false;
    QTest::newRow("a hidden control stays hidden") << true << true;
}

// A control handed to its frame stays on its pixels and keeps its visibility, and assistive
// technology finds it in the frame's group.
void TestControls3d::frameMembersKeepTheirPixels() {
    QFETCH(bool, shownFirst);
    QFETCH(bool, hidden);
    QWidget window;
    window.setPalette(greyPalette());
    window.setAutoFillBackground(true);
    auto* frame = new SSFrame(QStringLiteral("Media"), &window);
    auto* check = new SSCheck(QStringLiteral("Compact disc"), &window);
    Twips::place(&window, 0, 0, 3000, 2100);
    Twips::place(frame, 135, 615, 2400, 1200);
    Twips::place(check, 375, 975, 1800, 300);
    frame->lower();
    check->setHidden(hidden);
    if (shownFirst) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The position is taken in window coordinates because the parent is about to change. At 96 DPI
    // the box is at 25,65 and the frame at 9,41, so inside the frame the box must end up at 16,24
    // to stay in place.
    const QPoint placed = check->mapTo(&window, QPoint(0, 0));
    // The picture must be taken before the hand-over; it is the reference for the comparison of
    // the whole window afterwards.
    const QImage before = window.grab().toImage();

    frame->addMember(check);
    QCOMPARE(check->parentWidget(), frame);
    QCOMPARE(check->mapTo(&window, QPoint(0, 0)), placed);
    // Qt hides a widget when its parent changes, so a member that was showing has to be shown
    // again and a hidden one left alone. isHidden is used because it also gives a useful answer
    // while the window itself is not shown.
    QCOMPARE(check->isHidden(), hidden);
    QCOMPARE(window.grab().toImage(), before);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(frame);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Media"));
    QCOMPARE(QAccessible::queryAccessibleInterface(check)->parent(), group);
}

void TestControls3d::copiedLooksMatchPainting_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("disabled");
    // Both kinds of control go through the same five states, ten rows in all. The focused and
    // disabled rows are also checked, so the mark is drawn in those states too.
    for (const bool option : {false, true}) {
        const char* kind = option ? "option" : "check box";
        QTest::addRow("%s, plain", kind) << option << false << false << false << false;
        QTest::addRow("%s, selected", kind) << option << true << false << false << false;
        QTest::addRow("%s, focused", kind) << option << true << true << false << false;
        QTest::addRow("%s, red caption", kind) << option << false << false << true << false;
        QTest::addRow("%s, disabled", kind) << option << true << false << false << true;
    }
}

// A control that fills its own background copies the looks it drew before; each copy must be
// what a plain Qt button paints in the same state on the window's grey, also after the control
// changed.
void TestControls3d::copiedLooksMatchPainting() {
    QFETCH(bool, option);
    QFETCH(bool, checked);
    QFETCH(bool, focused);
    QFETCH(bool, marked);
    QFETCH(bool, disabled);
    const QString caption = QStringLiteral("Cl&assical");
    QImage images[2];
    // The first pass draws Qt's plain button and the second the program's control, each in a new
    // window with the same palette, size and position, so the two pictures can be compared pixel
    // by pixel.
    for (int copied = 0; copied < 2; ++copied) {
        QWidget window;
        window.setPalette(greyPalette());
        window.setAutoFillBackground(true);
        window.resize(200, 44);
        QAbstractButton* button = nullptr;
        if (copied)
            button = option ? static_cast<QAbstractButton*>(new SSOption(caption, &window))
                            : new SSCheck(caption, &window);
        else
            button = option ? static_cast<QAbstractButton*>(new QRadioButton(caption, &window))
                            : new QCheckBox(caption, &window);
        // The plain button paints nothing behind itself, so the grey shows through.
        button->setAutoFillBackground(copied == 1);
        button->setGeometry(10, 10, 150, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab(); // the first look, which a stale copy would show
        button->setChecked(checked);
        if (marked) {
            QPalette palette = button->palette();
            // WindowText and ButtonText are both set, so the caption turns red whichever of the
            // two the style draws it with. The Disabled group keeps its colours.
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::WindowText, Qt::red);
                palette.setColor(group, QPalette::ButtonText, Qt::red);
            }
            button->setPalette(palette);
        }
        button->setEnabled(!disabled);
        // The window system grants activation some time after it is asked for, so the test polls
        // for the focus; a picture taken too early would lack the focus mark.
        if (focused) {
            window.activateWindow();
            button->setFocus();
            QTRY_VERIFY(button->hasFocus());
        }
        images[copied] = window.grab().toImage();
    }
    QCOMPARE(images[1], images[0]);
}

// Size is in logical pixels and scale is the device pixel ratio: 16 at 2.0 asks for an image of up
// to 32 pixels a side.
void TestControls3d::deferredIconsMatchTheStyle_data() {
    QTest::addColumn<QStyle::StandardPixmap>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addRow("menu bar overflow") << QStyle::SP_ToolBarHorizontalExtensionButton << 16 << 1.0;
    QTest::addRow("menu bar overflow, doubled")
        << QStyle::SP_ToolBarHorizontalExtensionButton << 16 << 2.0;
    QTest::addRow("warning, large") << QStyle::SP_MessageBoxWarning << 32 << 1.0;
    QTest::addRow("question, doubled") << QStyle::SP_MessageBoxQuestion << 32 << 2.0;
    QTest::addRow("arrow, odd size") << QStyle::SP_ArrowRight << 20 << 1.0;
}

// The program's style reads its standard icons only when they are first drawn; by then they
// must be Fusion's own, in every size, scale and mode asked for.
void TestControls3d::deferredIconsMatchTheStyle() {
    QFETCH(QStyle::StandardPixmap, icon);
    QFETCH(int, size);
    QFETCH(qreal, scale);
    // A separate Fusion style supplies the reference icons. The factory hands over ownership,
    // hence the smart pointer.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const ProgramStyle program;
    const QIcon expected = fusion->standardIcon(icon);
    const QIcon deferred = program.standardIcon(icon);
    // Emptiness and sizes are asked for before any pixmap is taken, so the deferred icon must
    // answer these questions correctly even though nothing has drawn it yet.
    QCOMPARE(deferred.isNull(), expected.isNull());
    QCOMPARE(deferred.availableSizes(), expected.availableSizes());
    QCOMPARE(deferred.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected})
        QCOMPARE(deferred.pixmap(QSize(size, size), scale, mode).toImage(),
                 expected.pixmap(QSize(size, size), scale, mode).toImage());
}

// Sets the order in which the spoken name is chosen: a given name goes before the description, a
// caption also goes before it, and the description is read when the other two are empty.
void TestControls3d::panelNameSaysWhatItShows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("read");
    QTest::newRow("the name given") << "Caps Lock off"
                                    << ""
                                    << "Caps Lock"
                                    << "Caps Lock off";
    QTest::newRow("the caption") << ""
                                 << "12:00:00"
                                 << "Time of day"
                                 << "12:00:00";
    QTest::newRow("what it is while empty") << ""
                                            << ""
                                            << "Status line"
                                            << "Status line";
}

void TestControls3d::panelNameSaysWhatItShows() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QFETCH(QString, read);
    SSPanel panel(caption);
    panel.setAccessibleName(name);
    panel.setAccessibleDescription(description);
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(&panel);
    QCOMPARE(pane->role(), QAccessible::StaticText);
    QCOMPARE(pane->text(QAccessible::Name), read);
    // The text interface reports the caption itself, not the spoken name. In the first row the
    // name is "Caps Lock off" while the text is empty.
    QCOMPARE(pane->textInterface()->text(0, -1), caption);
    // The interface was fetched before this call, so a role set later must show through an
    // interface already in use.
    panel.setAccessibleRole(QAccessible::StatusBar);
    QCOMPARE(pane->role(), QAccessible::StatusBar);
}

// Captions can hold text with ampersands, which must be neither dropped nor taken as an access key
// mark, whether it was there from the start or appended.
void TestControls3d::panelCaptionIsReadLiterally() {
    SSPanel panel(QStringLiteral("Rock & Roll"));
    panel.appendCaption(QStringLiteral(" & Blues"));

    QCOMPARE(panel.caption(), QStringLiteral("Rock & Roll & Blues"));
    // Plain text format keeps Qt from guessing that a caption with tags in it is rich text.
    QCOMPARE(panel.textFormat(), Qt::PlainText);
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Rock & Roll & Blues"));
}

// A single ampersand marks the access key and is left out, while a doubled one stands for a real
// ampersand. So "&R&&B" loses the first, keeps one of the pair and is read as "R&B".
void TestControls3d::optionNameDropsOnlyTheAccessKeyMark_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("read");
    QTest::newRow("access key") << "&Rock"
                                << "Rock";
    QTest::newRow("doubled ampersand") << "R&&B"
                                       << "R&B";
    QTest::newRow("both") << "&R&&B"
                          << "R&B";
}

void TestControls3d::optionNameDropsOnlyTheAccessKeyMark() {
    QFETCH(QString, caption);
    QFETCH(QString, read);
    SSOption option(caption);
    QCOMPARE(QAccessible::queryAccessibleInterface(&option)->text(QAccessible::Name), read);
}

// A raised panel is lit from above, with a light top edge and a dark bottom edge; an inset one has
// them the other way round.
void TestControls3d::panelBevelShading_data() {
    QTest::addColumn<SSPanel::Bevel>("bevel");
    QTest::addColumn<QPalette::ColorRole>("topEdge");
    QTest::addColumn<QPalette::ColorRole>("bottomEdge");

    QTest::newRow("raised") << SSPanel::Bevel::Raised << QPalette::Light << QPalette::Dark;
    QTest::newRow("inset") << SSPanel::Bevel::Inset << QPalette::Dark << QPalette::Light;
}

void TestControls3d::panelBevelShading() {
    QFETCH(SSPanel::Bevel, bevel);
    QFETCH(QPalette::ColorRole, topEdge);
    QFETCH(QPalette::ColorRole, bottomEdge);

    // The panel has no caption, so no text can cover the pixel sampled in the middle.
    SSPanel panel;
    panel.setPalette(greyPalette());
    panel.setBevel(bevel);
    panel.resize(80, 20);
    const QImage image = panel.grab().toImage();

    const QPalette& palette = panel.palette();
    // Samples the middle column, away from the corners where light and dark edges meet: row 0 is
    // the top edge, row 19 the bottom edge of the 20 pixel height, and row 10 the plain
    // background.
    QCOMPARE(image.pixel(40, 0), palette.color(topEdge).rgb());
    QCOMPARE(image.pixel(40, 19), palette.color(bottomEdge).rgb());
    QCOMPARE(image.pixel(40, 10), palette.color(QPalette::Window).rgb());
}

// At 96 DPI an inch of 1440 twips makes 96 pixels, so a pixel is 15 twips. Results go to the
// nearest pixel: 7 / 15 is about 0.47 and gives 0, 8 / 15 is about 0.53 and gives 1.
void TestControls3d::twipsAt96Dpi_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("an inch") << 1440 << 96;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("just under half a pixel") << 7 << 0;
    QTest::newRow("just over half a pixel") << 8 << 1;
    QTest::newRow("negative") << -150 << -10;
}

void TestControls3d::twipsAt96Dpi() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    // The expected pixel counts hold only at 96 DPI, so on other screens the row is skipped and
    // not failed.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() != 96)
        QSKIP("the screen's logical DPI is not 96");

    QCOMPARE(Twips::toPixels(twips), pixels);
    // Only whole pixels survive the way back: 150 twips would return from 10 pixels, but 7 twips
    // become 0 pixels and the 7 is lost. The remainder test also works for -150.
    if (twips % 15 == 0)
        QCOMPARE(Twips::fromPixels(pixels), twips);
    // The height of 7 twips rounds down to 0, so a very thin rectangle may come out empty; it is
    // not widened to one pixel.
    QCOMPARE(Twips::rect(twips, 300, 1500, 7), QRect(pixels, 20, 100, 0));

    QWidget widget;
    Twips::place(&widget, 150, twips, 1500, 315);
    QCOMPARE(widget.geometry(), QRect(10, pixels, 100, 21));
}

// Checks that the two disc pictures are quarter turns of each other, use a fixed set of colours
// and differ enough to look like motion when shown by turns.
void TestControls3d::discPicturesTurnAndKeepToPalette() {
    const QImage a = DiscPictures::pictureA().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = DiscPictures::pictureB().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(a.size(), QSize(32, 32));
    // Either direction of turn is accepted, but the match must be exact in every pixel.
    QVERIFY(b == rotatedQuarter(a, true) || b == rotatedQuarter(a, false));

    // The sixteen colours are listed without alpha, so the check below masks the alpha off before
    // looking a pixel up.
    const QList<QRgb> vga{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                          0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                          0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
    // Two quarter turns the same way make a half turn, and for a half turn the direction makes no
    // difference.
    const QImage halfTurned = rotatedQuarter(rotatedQuarter(a, true), true);
    int differingFromB = 0;
    int differingFromHalfTurn = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = a.pixel(x, y);
            // A pixel is either fully transparent, whatever its colour, or fully opaque and in the
            // list. 0xffc0c0c0 passes, while 0x80c0c0c0 fails for being half transparent, so
            // smoothed edges are not allowed.
            const bool inPalette =
                qAlpha(pixel) == 0 || (qAlpha(pixel) == 255 && vga.contains(pixel & 0xffffff));
            QVERIFY2(inPalette, qPrintable(QStringLiteral("pixel %1,%2 is #%3")
                                               .arg(x)
                                               .arg(y)
                                               .arg(pixel, 8, 16, QLatin1Char('0'))));
            // Each comparison adds 1 when the pixels differ and 0 when they match.
            differingFromB += pixel != b.pixel(x, y);
            differingFromHalfTurn += pixel != halfTurned.pixel(x, y);
        }
    }
    // The reflections must move visibly with each quarter turn, and A and B shown by turns must
    // read as turning onwards, not rocking back: turned half round, A looks much the same.
    QVERIFY2(differingFromB > 50, qPrintable(QString::number(differingFromB)));
    // The half turn may differ in less than a quarter as many pixels as B does: if B differs in
    // 200, then 49 is accepted and 50 is not.
    QVERIFY2(differingFromHalfTurn * 4 < differingFromB,
             qPrintable(QStringLiteral("%1 of %2").arg(differingFromHalfTurn).arg(differingFromB)));
    // The corner and the hole in the middle must be see-through, while the top edge at mid width
    // is solid, so the disc reaches the border of its picture.
    QCOMPARE(qAlpha(a.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(a.pixel(15, 15)), 0);
    QCOMPARE(qAlpha(a.pixel(15, 0)), 255);
}

QTEST_MAIN(TestControls3d)
#include "test_controls3d.moc"
