// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include "app/StatusBarLayout.h"
#include "platform/widgets/AccessibleTree.h"
#include "platform/widgets/CachedLookStyle.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DiscPictures.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/LineEditAccessible.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"
#include "records/CatalogueTable.h"
#include "state/CategoryNames.h"
#include "state/ProgramName.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Two columns of five: 0 to 4 on the left, 5 to 9 on the right, "Oth&er" last. Where a
// height would reach into the option below, it ends where that option starts, so repainting
// one option never repaints its neighbour; every position stays where the layout puts it.
// "Oth&er", with no option below, is as tall as puts its caption level with the one beside it.
constexpr std::array<QRect, 10> optionPlaces{{
    {4890, 2760, 1215, 360},
    {4890, 3120, 1215, 360},
    {4890, 3480, 1215, 360},
    {4890, 3840, 1215, 330},
    {4890, 4170, 1215, 420},
    {6120, 2760, 1215, 360},
    {6105, 3120, 1215, 360},
    {6120, 3480, 1215, 345},
    {6120, 3825, 1215, 315},
    {6120, 4140, 1215, 480},
}};
// Of the options only these two start with a tab stop.
constexpr std::array<size_t, 2> optionsWithTabStop{3, 8};

constexpr int NormalLeft = 810;
constexpr int NormalTop = 1755;
constexpr int NormalWidth = 8070;
constexpr int NormalHeight = 5340;
constexpr int BarHeight = 495;
// How long a window manager may take to report the frame that belongs to a resize.
constexpr int FrameSettleMs = 250;
// The lower edge of the lower frame, Frame3D1, which the status bar must leave uncovered.
constexpr int FramesBottom = 2145 + 2715;

} // namespace

Form1::Form1(Prompts& prompts, QWidget* parent)
    : QMainWindow(parent)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramName);
    setWindowIcon(DiscPictures::iconA());
    Twips::paintLightGrey(this);
    // The maximise box is the caption-bar element left out: the window starts maximised and
    // can still be minimised and restored.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(Twips::toPixels(2590));
    // Every line edit the program shows, the dialogs' too, answers screen readers through it.
    LineEditAccessible::install();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    createControls(client);
    createStatusBar(client);
    createMenus();
    setTabOrder();
    m_frameSettles = new QTimer(this);
    m_frameSettles->setSingleShot(true);
    m_frameSettles->setInterval(FrameSettleMs);
    connect(m_frameSettles, &QTimer::timeout, this, [this] { followFrame(true); });
    move(Twips::toPixels(NormalLeft), Twips::toPixels(NormalTop));
    resize(normalClientSize());
}

// The normal size is the window's outer size, title bar and borders included, as the status
// panes' formula measures it; the window is made taller where that size would leave the status
// bar over the frames.
QSize Form1::normalClientSize() const {
    const QSize frame = frameGeometry().size() - size();
    const int clearOfFrames =
        menuBar()->sizeHint().height() + Twips::toPixels(FramesBottom + BarHeight);
    return {Twips::toPixels(NormalWidth) - frame.width(),
            std::max(Twips::toPixels(NormalHeight) - frame.height(), clearOfFrames)};
}

Form1::~Form1() = default;

void Form1::createControls(QWidget* client) {
    // Frames first, so that they lie behind the controls drawn over them.
    auto* frame3D1 =
        Twips::placed(new SSFrame(client), QStringLiteral("Frame3D1"), {3120, 2145, 4455, 2715});
    frame3D1->setAccessibleName(tr("Media and category"));
    auto* frame3D2 = Twips::placed(new SSFrame(QStringLiteral("Category"), client),
                                   QStringLiteral("Frame3D2"), {4785, 2400, 2655, 2310});

    auto* label1 = Twips::placed(new QLabel(QStringLiteral("Artist Name"), client),
                                 QStringLiteral("Label1"), {240, 360, 1215, 255});
    m_text1 = Twips::placed(new QLineEdit(client), QStringLiteral("Text1"), {1680, 240, 6135, 555});
    auto* label2 = Twips::placed(new QLabel(QStringLiteral("Release Title"), client),
                                 QStringLiteral("Label2"), {240, 1200, 1215, 255});
    m_text2 =
        Twips::placed(new QLineEdit(client), QStringLiteral("Text2"), {1680, 1080, 6135, 495});
    // The boxes repaint whole at every move; their frames are drawn once and copied.
    auto* panels = new CachedLookStyle;
    panels->setParent(this);
    for (auto [label, box] : {std::pair{label1, m_text1}, std::pair{label2, m_text2}}) {
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        box->setFont(Fonts::sansSerif(12, true));
        box->setStyle(panels);
    }

    m_image1 = Twips::placed(new QLabel(client), QStringLiteral("Image1"), {2745, 1635, 480, 480});
    m_image1->setPixmap(DiscPictures::pictureA());
    m_image1->hide();
    m_image2 = Twips::placed(new QLabel(client), QStringLiteral("Image2"), {4035, 1650, 480, 480});
    m_image2->setPixmap(DiscPictures::pictureB());
    m_image2->hide();
    // The pictures only feed the minimised window's icon; a screen reader has nothing to read.
    AccessibleTree::leaveOut(m_image1);
    AccessibleTree::leaveOut(m_image2);

    // Heights end where the box below starts (the layout's 375 reached 1 pixel into it).
    // Until the first new record "&Delete" holds Alt+D, so CD takes Alt+C; from the first entry
    // on, when that button reads "&Cancel" or "Delete", CD reads "C&D" (RecordButtons).
    m_chkCD = Twips::placed(new SSCheck(QStringLiteral("&CD"), client), QStringLiteral("ChkCD"),
                            {3360, 3120, 1215, 360});
    m_chkLP = Twips::placed(new SSCheck(QStringLiteral("L&P-Album"), client),
                            QStringLiteral("ChkLP"), {3360, 3480, 1215, 360});
    m_chkCassette = Twips::placed(new SSCheck(QStringLiteral("Casse&tte"), client),
                                  QStringLiteral("ChkCassette"), {3360, 3840, 1095, 375});
    for (SSCheck* check : {m_chkCD, m_chkLP, m_chkCassette})
        check->setTabStop(false);
    createCategoryOptions(client);
    // The entry boxes, media boxes and options change at every move, the last two over the
    // frames: painting their own grey makes them opaque, so a change repaints nothing beneath.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_text1, m_text2, m_chkCD, m_chkLP, m_chkCassette})
        control->setAutoFillBackground(true);
    for (SSOption* option : m_opt1)
        option->setAutoFillBackground(true);
    groupInFrames(frame3D1, frame3D2);

    m_data1 = Twips::placed(new DataControl(m_prompts, client), QStringLiteral("Data1"),
                            {480, 3480, 1740, 270});
    m_data1->setCaption(QStringLiteral("Scan"));
    m_data1->setRequiredTable(CatalogueTable::shape());
    m_data1->setRecordSource(Selection::wholeTable(CatalogueTable::Name));
    m_data1->bind(m_text1, CatalogueTable::Artist);
    m_data1->bind(m_text2, CatalogueTable::Title);

    // Add ends where Update starts (its 735 reached 1 pixel into it).
    m_cmdAdd = Twips::placed(new QPushButton(QStringLiteral("&Add"), client),
                             QStringLiteral("CmdAdd"), {240, 3960, 720, 375});
    m_cmdUpdate = Twips::placed(new QPushButton(QStringLiteral("&Update"), client),
                                QStringLiteral("CmdUpdate"), {960, 3960, 810, 375});
    m_cmdDelete = Twips::placed(new QPushButton(QStringLiteral("&Delete"), client),
                                QStringLiteral("CmdDelete"), {1770, 3960, 735, 375});
}

void Form1::createCategoryOptions(QWidget* client) {
    m_optGroup = new SSOptionGroup(this);
    m_opt1 = m_optGroup->addOptionArray(client, QStringLiteral("Opt1"), optionPlaces);
    for (SSOption* option : m_opt1)
        option->setTabStop(false);
    for (size_t index : optionsWithTabStop)
        m_opt1.at(index)->setTabStop(true);
    m_opt1.at(9)->setCaption(CategoryNames::OtherCaption);
}

// The controls are placed on the client area; as members of their frames a screen reader
// reads the media check boxes and the category options as groups, on the same pixels.
void Form1::groupInFrames(SSFrame* media, SSFrame* category) {
    for (SSOption* option : m_opt1)
        category->addMember(option);
    for (SSCheck* check : {m_chkCD, m_chkLP, m_chkCassette})
        media->addMember(check);
    media->addMember(category);
}

void Form1::createStatusBar(QWidget* client) {
    m_pnlBar = new SSPanel(client);
    m_pnlBar->setObjectName(QStringLiteral("pnlBar"));
    m_pnlBar->setAccessibleName(tr("Status bar"));
    m_pnlBar->setAccessibleRole(QAccessible::StatusBar);
    m_pnlBar->setBevel(SSPanel::Bevel::Raised);
    m_pnlBar->setAutoFillBackground(true);

    auto pane = [this](const QString& name, QRect twips, double points, Qt::Alignment alignment) {
        auto* panel = Twips::placed(new SSPanel(m_pnlBar), name, twips);
        panel->setBevel(SSPanel::Bevel::Inset);
        panel->setFont(Fonts::sansSerif(points, false));
        panel->setAlignment(alignment);
        return panel;
    };
    m_pnlStatus = pane(QStringLiteral("pnlStatus"), {105, 75, 1350, 330}, 9.75,
                       Qt::AlignLeft | Qt::AlignVCenter);
    m_pnlTime = pane(QStringLiteral("pnlTime"), {5790, 75, 840, 345}, 8.25, Qt::AlignCenter);
    m_pnlCaps = pane(QStringLiteral("pnlCaps"), {6735, 75, 540, 345}, 8.25, Qt::AlignCenter);
    m_pnlNum = pane(QStringLiteral("pnlNum"), {7410, 75, 510, 345}, 8.25, Qt::AlignCenter);
    // A pane is read by what it shows; before it shows anything, by what it is.
    m_pnlStatus->setAccessibleDescription(tr("Status line"));
    m_pnlTime->setAccessibleDescription(tr("Time of day"));
    m_pnlStatus->setLive(true);
}

void Form1::createMenus() {
    QMenuBar* bar = menuBar();
    auto named = [](QMenu* menu, const QString& name) {
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    auto item = [](QMenu* menu, const QString& name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    QMenu* file = named(bar->addMenu(QStringLiteral("&File")), QStringLiteral("MnuFile"));
    item(file, QStringLiteral("MnuRefresh"), QStringLiteral("&Refresh File"));
    item(file, QStringLiteral("MnuCompact"), QStringLiteral("&Compact File"));
    item(file, QStringLiteral("mnuPrint"), QStringLiteral("&Print"));
    item(file, QStringLiteral("MnuExit"), QStringLiteral("E&xit"));

    QMenu* limits = named(bar->addMenu(QStringLiteral("&Limit Records Retrieved")),
                          QStringLiteral("MnuLimits"));
    QMenu* criteria =
        named(limits->addMenu(QStringLiteral("&Set Criteria")), QStringLiteral("MnuSetCriteria"));
    for (const auto& [name, caption] :
         {std::pair{"MnuByArtist", "By &Artist"}, std::pair{"MnuByCategory", "By &Category"},
          std::pair{"MnuByMedia", "By &Media Type"}})
        item(criteria, QString::fromLatin1(name), QString::fromLatin1(caption))->setCheckable(true);
    item(limits, QStringLiteral("MnuResetCriteria"), QStringLiteral("&Reset Criteria"));

    QAction* about = bar->addAction(QStringLiteral("A&bout"));
    about->setObjectName(QStringLiteral("MnuAbout"));
}

QAction* Form1::menuItem(const QString& name) const {
    return menuBar()->findChild<QAction*>(name, Qt::FindChildrenRecursively);
}

// The order of the original tab indexes; options without a tab stop stay in the chain but the
// Tab key passes them by.
void Form1::setTabOrder() {
    const std::array<QWidget*, 18> order{
        m_text1,      m_text2,      m_chkCD,      m_chkLP,      m_chkCassette, m_opt1.at(0),
        m_opt1.at(1), m_opt1.at(2), m_cmdAdd,     m_cmdUpdate,  m_cmdDelete,   m_opt1.at(5),
        m_opt1.at(6), m_opt1.at(7), m_opt1.at(3), m_opt1.at(8), m_opt1.at(4),  m_opt1.at(9)};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
}

void Form1::dockStatusBar() {
    const QWidget* client = centralWidget();
    const int height = Twips::toPixels(BarHeight);
    m_pnlBar->setGeometry(0, client->height() - height, client->width(), height);
}

// A maximised window's frame fills the screen's work area. The frame Qt reports may still be
// the normal window's after maximising: a window manager that draws no borders round a
// maximised window may say so only after the resize, and Qt reads the frame again only at the
// next one.
int Form1::outerWidth() const {
    if (isMaximized() && screen())
        return screen()->availableGeometry().width();
    return frameGeometry().width();
}

void Form1::placeStatusPanes() {
    const StatusBarLayout layout = StatusBarLayout::forWindowWidth(
        Twips::fromPixels(outerWidth()), Twips::fromPixels(m_pnlNum->width()),
        Twips::fromPixels(m_pnlCaps->width()), Twips::fromPixels(m_pnlTime->width()));
    m_pnlNum->move(Twips::toPixels(layout.numLeft), m_pnlNum->y());
    m_pnlCaps->move(Twips::toPixels(layout.capsLeft), m_pnlCaps->y());
    m_pnlTime->move(Twips::toPixels(layout.timeLeft), m_pnlTime->y());
    m_pnlStatus->resize(Twips::toPixels(layout.statusWidth), m_pnlStatus->height());
}

void Form1::AdjustStatusFont() {
    QFont font = m_pnlStatus->font();
    font.setPointSizeF(isMaximized() ? 9.75 : 8.25);
    m_pnlStatus->setFont(font);
}

bool Form1::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    return handled;
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    dockStatusBar();
    if (!isMinimized())
        placeStatusPanes();
    AdjustStatusFont();
    QTimer::singleShot(0, this, [this] { followFrame(false); });
    m_frameSettles->start();
}

// A window manager that frames a maximised window differently (no borders) may report the new
// frame after the resize it belongs to, even some time after; the outer width is read again
// once the resize has been handled, and again once the window has stayed that size a moment.
void Form1::followFrame(bool settled) {
    if (!isMinimized())
        placeStatusPanes();
    if (m_normalSize == NormalSize::Pending && windowState() == Qt::WindowNoState)
        fitNormalSize(settled);
}

// The frame is known only once the window system has framed the normal window, which may take
// a few resizes after the restore; the size is fitted, a few times at most, until it holds.
void Form1::fitNormalSize(bool settled) {
    constexpr int MostFittings = 3;
    const QSize wanted = normalClientSize();
    if (size() != wanted && m_fittings < MostFittings) {
        ++m_fittings;
        resize(wanted);
    } else if (settled) {
        m_normalSize = NormalSize::Fitted;
    }
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (!isMinimized())
        placeStatusPanes();
    AdjustStatusFont();
    if (windowState() == Qt::WindowNoState && m_normalSize == NormalSize::Unfitted)
        m_normalSize = NormalSize::Pending;
}
