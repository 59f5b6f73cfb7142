// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/CriteriaMenu.h"

#include "platform/database/DatabaseError.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSOption.h"
#include "records/ErrorBox.h"
#include "selection/Form2.h"
#include "selection/QueryBuilder.h"
#include "state/CriteriaMode.h"
#include "state/ProgramState.h"

#include <QAction>

CriteriaMenu::CriteriaMenu(const SelectionControls& controls, ProgramState& state, Prompts& prompts,
                           QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_state(state)
    , m_prompts(prompts) {
    setObjectName(QStringLiteral("CriteriaMenu"));
    connect(controls.MnuByArtist, &QAction::triggered, this, &CriteriaMenu::MnuByArtistClick);
    connect(controls.MnuByCategory, &QAction::triggered, this, &CriteriaMenu::MnuByCategoryClick);
    connect(controls.MnuByMedia, &QAction::triggered, this, &CriteriaMenu::MnuByMediaClick);
    connect(controls.MnuResetCriteria, &QAction::triggered, this,
            &CriteriaMenu::MnuResetCriteriaClick);
}

// The items are checkable, so a click has already toggled the mark: it was ticked before the
// click exactly when it is unticked now.
void CriteriaMenu::MnuByArtistClick() {
    if (m_controls.MnuByArtist->isChecked()) {
        m_state.ArtistCriteria =
            m_prompts.inputBox(QStringLiteral("Begin Record retrieval at which Artist:"),
                               QStringLiteral("Begin Retrieval at Artist"), QString());
        m_controls.MnuByArtist->setChecked(!m_state.ArtistCriteria.isEmpty());
    } else {
        m_state.ArtistCriteria.clear();
    }
    BuildRecordSource();
}

void CriteriaMenu::MnuByCategoryClick() {
    if (m_controls.MnuByCategory->isChecked())
        openCriteriaDialog(CriteriaMode::Category);
    else
        m_state.clearCategoryCriteria();
    BuildRecordSource();
}

void CriteriaMenu::MnuByMediaClick() {
    if (m_controls.MnuByMedia->isChecked())
        openCriteriaDialog(CriteriaMode::Media);
    else
        m_state.clearMediaCriteria();
    BuildRecordSource();
}

void CriteriaMenu::MnuResetCriteriaClick() {
    const Selection all = QueryBuilder::allRecords();
    m_state.RecordSourceSql = all.text();
    reopenRecordsFrom(all);
    m_controls.MnuByArtist->setChecked(false);
    m_controls.MnuByCategory->setChecked(false);
    m_controls.MnuByMedia->setChecked(false);
    m_state.clearAllCriteria();
}

// The dialog is made afresh for every opening and discarded once it has closed.
void CriteriaMenu::openCriteriaDialog(const QString& mode) {
    m_state.CriteriaMode = mode;
    std::array<QString, 10> captions;
    for (size_t i = 0; i < captions.size(); ++i)
        captions.at(i) = m_controls.Opt1.at(i)->caption();
    Form2 dialog(m_state, captions, m_controls.window);
    dialog.exec();
    // The window system may not activate the main window again once the dialog is gone.
    ResynchroniseCheckMarks();
}

void CriteriaMenu::BuildRecordSource() {
    const Selection selection = QueryBuilder::selection(m_state);
    m_state.RecordSourceSql = selection.text();
    reopenRecordsFrom(selection);
}

// A failure is reported and changes nothing else: the criteria keep their check marks, and
// switching one off or resetting opens the records again.
void CriteriaMenu::reopenRecordsFrom(const Selection& selection) {
    m_controls.Data1->setRecordSource(selection);
    try {
        m_controls.Data1->ReopenRecordSet();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_prompts, error.description(), Prompts::OkExclamation);
    }
}

void CriteriaMenu::ResynchroniseCheckMarks() {
    if (m_state.MediaCriteria.isEmpty())
        m_controls.MnuByMedia->setChecked(false);
    if (m_state.CategoryCriteria.isEmpty())
        m_controls.MnuByCategory->setChecked(false);
}
