#include "CriteriaMenu.h"

#include "Form2.h"
#include "QueryBuilder.h"
#include "app/Form1.h"
#include "app/ProgramState.h"
#include "platform/DataControl.h"
#include "platform/DatabaseError.h"
#include "platform/Prompts.h"
#include "records/ErrorBox.h"

#include <QAction>

CriteriaMenu::CriteriaMenu(Form1& form)
    : QObject(&form)
    , m_form(form)
    , m_mnuByArtist(form.menuItem(QStringLiteral("MnuByArtist")))
    , m_mnuByCategory(form.menuItem(QStringLiteral("MnuByCategory")))
    , m_mnuByMedia(form.menuItem(QStringLiteral("MnuByMedia"))) {
    setObjectName(QStringLiteral("CriteriaMenu"));
    connect(m_mnuByArtist, &QAction::triggered, this, &CriteriaMenu::MnuByArtistClick);
    connect(m_mnuByCategory, &QAction::triggered, this, &CriteriaMenu::MnuByCategoryClick);
    connect(m_mnuByMedia, &QAction::triggered, this, &CriteriaMenu::MnuByMediaClick);
    connect(form.menuItem(QStringLiteral("MnuResetCriteria")), &QAction::triggered, this,
            &CriteriaMenu::MnuResetCriteriaClick);
    connect(&form, &Form1::activated, this, &CriteriaMenu::ResynchroniseCheckMarks);
}

// The items are checkable, so a click has already toggled the mark: it was ticked before the
// click exactly when it is unticked now.
void CriteriaMenu::MnuByArtistClick() {
    ProgramState& state = m_form.state();
    if (m_mnuByArtist->isChecked()) {
        state.ArtistCriteria =
            m_form.prompts().inputBox(QStringLiteral("Begin Record retrieval at which Artist:"),
                                      QStringLiteral("Begin Retrieval at Artist"), QString());
        m_mnuByArtist->setChecked(!state.ArtistCriteria.isEmpty());
    } else {
        state.ArtistCriteria.clear();
    }
    BuildRecordSource();
}

void CriteriaMenu::MnuByCategoryClick() {
    if (m_mnuByCategory->isChecked())
        openCriteriaDialog(QStringLiteral("Category"));
    else
        m_form.state().clearCategoryCriteria();
    BuildRecordSource();
}

void CriteriaMenu::MnuByMediaClick() {
    if (m_mnuByMedia->isChecked())
        openCriteriaDialog(QStringLiteral("Media"));
    else
        m_form.state().clearMediaCriteria();
    BuildRecordSource();
}

void CriteriaMenu::MnuResetCriteriaClick() {
    ProgramState& state = m_form.state();
    state.RecordSourceSql = QueryBuilder::AllRecords;
    giveRecordSource(state.RecordSourceSql);
    m_mnuByArtist->setChecked(false);
    state.ArtistCriteria.clear();
    m_mnuByCategory->setChecked(false);
    m_form.state().clearCategoryCriteria();
    m_mnuByMedia->setChecked(false);
    m_form.state().clearMediaCriteria();
}

// The dialog is made afresh for every opening and discarded once it has closed.
void CriteriaMenu::openCriteriaDialog(const QString& mode) {
    m_form.state().CriteriaMode = mode;
    Form2 dialog(m_form.state(), m_form);
    dialog.exec();
}

void CriteriaMenu::BuildRecordSource() {
    ProgramState& state = m_form.state();
    state.RecordSourceSql = QueryBuilder::recordSource(state);
    giveRecordSource(state.RecordSourceSql);
}

// A failure is reported and changes nothing else: the criteria keep their check marks, and
// switching one off or resetting opens the records again.
void CriteriaMenu::giveRecordSource(const QString& sql) {
    m_form.Data1()->setRecordSource(sql);
    try {
        m_form.Data1()->ReopenRecordSet();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkExclamation);
    }
}

void CriteriaMenu::ResynchroniseCheckMarks() {
    const ProgramState& state = m_form.state();
    if (state.MediaCriteria.isEmpty())
        m_mnuByMedia->setChecked(false);
    if (state.CategoryCriteria.isEmpty())
        m_mnuByCategory->setChecked(false);
}
