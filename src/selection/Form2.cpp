// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/Form2.h"

#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/Twips.h"
#include "selection/QueryBuilder.h"
#include "state/CriteriaMode.h"
#include "state/ProgramState.h"

#include <QPushButton>
#include <QScreen>

namespace {

// Asks for the category or the media types that limit the records, in one modal dialog serving
// both questions. The constructor builds the controls for both and hides them, then load shows the
// set that matches CriteriaMode in the shared ProgramState. OK and Cancel look at the same mode to
// decide which criteria to write or clear, so the caller sets it before constructing the dialog
// and reads the answer from the state afterwards. Sizes and places are in twips, turned into
// pixels through Twips.
constexpr int ClientWidth = 6045;
constexpr int ClientHeight = 3300;
constexpr int ScreenOffset = 50;

// Two columns of five: 0 to 4 on the left, 5 to 9 on the right, "Oth&er" last.
constexpr std::array<QRect, 10> optionPlaces{{
    {3240, 690, 1215, 255},
    {3240, 1050, 1215, 255},
    {3240, 1395, 1215, 255},
    {3240, 1740, 1215, 300},
    {3240, 2055, 1215, 390},
    {4440, 690, 1215, 255},
    {4440, 1050, 1215, 255},
    {4440, 1395, 1215, 255},
    {4440, 1740, 1215, 330},
    {4440, 2055, 1215, 390},
}};

} // namespace

Form2::Form2(ProgramState& state, const std::array<QString, 10>& categoryCaptions,
             QWidget* mainWindow)
    : QDialog(mainWindow)
    , m_state(state)
    , m_categoryCaptions(categoryCaptions)
    , m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Set Criteria For Record Retrieval"));
    setModal(true);
    Twips::paintLightGrey(this);
    setFixedSize(Twips::toPixels(ClientWidth), Twips::toPixels(ClientHeight));
    // The controls must exist before the next steps: setTabOrder, the connections and load all use
    // their pointers.
    createControls();
    setTabOrder();
    connect(m_cmdOK, &QPushButton::clicked, this, &Form2::CmdOKClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &Form2::CmdCancelClick);
    load();
}

void Form2::createControls() {
    // Each frame comes before the controls it encloses, so that it lies beneath them.
    m_frame3D2 = Twips::placed(new SSFrame(QStringLiteral("Limit Retrival to Category"), this),
                               QStringLiteral("Frame3D2"), {3120, 225, 2655, 2325});
    m_optGroup = new SSOptionGroup(this);
    // The order of the places fixes what each option means: load gives option i caption i, and
    // chooseCategory uses the selected index to look up CategoryNames, with 9 standing for all the
    // rest.
    m_opt1 = m_optGroup->addOptionArray(this, QStringLiteral("Opt1"), optionPlaces);

    m_frame3D1 = Twips::placed(new SSFrame(QStringLiteral("Retrieve Media Type"), this),
                               QStringLiteral("Frame3D1"), {480, 480, 2055, 1695});
    m_chkCD = Twips::placed(new SSCheck(QStringLiteral("C&D"), this), QStringLiteral("ChkCD"),
                            {840, 840, 1215, 255});
    m_chkLP = Twips::placed(new SSCheck(QStringLiteral("L&P-Album"), this), QStringLiteral("ChkLP"),
                            {840, 1200, 1215, 255});
    m_chkCassette = Twips::placed(new SSCheck(QStringLiteral("&Cassette"), this),
                                  QStringLiteral("ChkCassette"), {840, 1560, 1215, 255});

    m_cmdOK = Twips::placed(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("CmdOK"),
                            {1920, 2790, 735, 375});
    m_cmdCancel = Twips::placed(new QPushButton(QStringLiteral("Cancel"), this),
                                QStringLiteral("CmdCancel"), {3015, 2790, 735, 375});

    // As members of their frames a screen reader reads them as groups, on the same pixels.
    for (SSOption* option : m_opt1)
        m_frame3D2->addMember(option);
    for (SSCheck* check : {m_chkCD, m_chkLP, m_chkCassette})
        m_frame3D1->addMember(check);

    // Qt shows child widgets along with their parent unless they were hidden explicitly, so both
    // sets are hidden here and load brings back just one.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_frame3D2, m_frame3D1, m_chkCD, m_chkLP, m_chkCassette})
        control->hide();
    for (SSOption* option : m_opt1)
        option->hide();
}

// The order of the original tab indexes, frames included: a frame's access key passes the
// focus to the control after it.
void Form2::setTabOrder() {
    const std::array<QWidget*, 17> order{
        m_frame3D2,   m_opt1.at(0), m_opt1.at(1), m_opt1.at(2), m_opt1.at(5),  m_opt1.at(6),
        m_opt1.at(7), m_frame3D1,   m_chkCD,      m_chkLP,      m_chkCassette, m_cmdOK,
        m_cmdCancel,  m_opt1.at(3), m_opt1.at(8), m_opt1.at(4), m_opt1.at(9)};
    // Links each control to its successor, 16 links for 17 controls. Tab passes over hidden ones,
    // so for categories the chain runs from option 7 to OK and Cancel, and then to options 3, 8, 4
    // and 9.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
}

void Form2::load() {
    // Always at the screen's top left corner, wherever the main window stands.
    const QScreen* screen = m_mainWindow->screen();
    // On a second screen the corner is not the origin: with a screen starting at (1920, 0), the
    // offset is added to that point.
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    move(corner + QPoint(Twips::toPixels(ScreenOffset), Twips::toPixels(ScreenOffset)));

    // With any other mode neither set is shown, and OK and Cancel close the dialog without
    // touching the criteria.
    if (m_state.CriteriaMode == CriteriaMode::Category) {
        m_frame3D2->show();
        for (size_t i = 0; i < m_opt1.size(); ++i) {
            m_opt1.at(i)->setCaption(m_categoryCaptions.at(i));
            m_opt1.at(i)->show();
        }
    } else if (m_state.CriteriaMode == CriteriaMode::Media) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_frame3D1, m_chkCD, m_chkLP, m_chkCassette})
            control->show();
    }
}

// The criteria are stored before accept ends exec, so the caller finds them in the state as soon
// as the dialog returns.
void Form2::CmdOKClick() {
    if (m_state.CriteriaMode == CriteriaMode::Category)
        chooseCategory();
    else if (m_state.CriteriaMode == CriteriaMode::Media)
        chooseMedia();
    accept();
}

// The criterion is empty when the dialog opens, so nothing chosen leaves it empty.
void Form2::chooseCategory() {
    // Options 0 to 8 store the name from the state, not the caption on screen: option 3 gives
    // CategoryNames.at(3). A negative index matches neither branch. The kind is set along with the
    // text, because a single name and an exclusion list share the same field.
    const int selected = m_optGroup->selectedIndex();
    if (selected >= 0 && selected <= 8) {
        m_state.CategoryCriteria = m_state.CategoryNames.at(size_t(selected));
        m_state.CategoryCriteriaKind = ProgramState::CategoryKind::SingleName;
    } else if (selected == 9) {
        m_state.CategoryCriteria = QueryBuilder::exclusionList(m_state.CategoryNames);
        m_state.CategoryCriteriaKind = ProgramState::CategoryKind::ExclusionList;
    }
}

// The boxes can be ticked in any combination. With none ticked the criteria text is empty and the
// state is left alone; otherwise all three media fields are replaced together, so that they
// describe the same choice.
void Form2::chooseMedia() {
    const QueryBuilder::MediaTexts media = QueryBuilder::mediaTexts(
        m_chkCD->isChecked(), m_chkLP->isChecked(), m_chkCassette->isChecked());
    if (media.criteria.isEmpty())
        return;
    m_state.MediaCriteria = media.criteria;
    m_state.MediaFormula = media.formula;
    m_state.MediaCriteriaFields = media.fields;
}

// Cancelling clears the criterion instead of keeping an earlier one; CriteriaMenu then finds it
// empty and unticks the menu item.
void Form2::CmdCancelClick() {
    if (m_state.CriteriaMode == CriteriaMode::Category)
        m_state.clearCategoryCriteria();
    else if (m_state.CriteriaMode == CriteriaMode::Media)
        m_state.clearMediaCriteria();
    reject();
}

// Both accept and reject end here, so the main window is enabled again whichever way the dialog
// closes.
void Form2::done(int result) {
    QDialog::done(result);
    m_mainWindow->setEnabled(true);
}
