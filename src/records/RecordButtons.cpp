#include "RecordButtons.h"

#include "CategoryField.h"
#include "ErrorBox.h"
#include "RecordDisplay.h"
#include "app/Form1.h"
#include "app/ProgramState.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/DatabaseError.h"
#include "platform/RecordSet.h"
#include "platform/SSCheck.h"
#include "platform/SSOption.h"
#include "platform/SSOptionGroup.h"
#include "platform/SSPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

const QString ArtistBlank = QStringLiteral("Artist Name blank. ");
const QString TitleBlank = QStringLiteral("Release Title blank. ");
const QString MediaBlank = QStringLiteral("Media type blank. ");
const QString CategoryBlank = QStringLiteral("Category blank.");

} // namespace

RecordButtons::RecordButtons(Form1& form, RecordDisplay& display)
    : QObject(&form)
    , m_form(form)
    , m_display(display) {
    setObjectName(QStringLiteral("RecordButtons"));
    connect(form.CmdAdd(), &QPushButton::clicked, this, &RecordButtons::addClicked);
    connect(form.CmdUpdate(), &QPushButton::clicked, this, &RecordButtons::updateClicked);
    connect(form.CmdDelete(), &QPushButton::clicked, this, &RecordButtons::deleteClicked);
}

bool RecordButtons::AddingRecord() const {
    return m_display.AddingRecord();
}

RecordSet& RecordButtons::openSet() const {
    RecordSet* set = m_form.Data1()->recordSet();
    if (!set)
        throw DatabaseError(tr("The catalogue is not open."));
    return *set;
}

Database& RecordButtons::database() const {
    Database* database = m_form.Data1()->database();
    if (!database)
        throw DatabaseError(tr("The catalogue is not open."));
    return *database;
}

void RecordButtons::addClicked() {
    try {
        RecordSet& set = openSet();
        if (set.CanUpdate())
            beginEntry(set);
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkExclamation);
    }
}

void RecordButtons::updateClicked() {
    try {
        RecordSet& set = openSet();
        if (set.CanUpdate())
            saveEntry(set);
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkExclamation);
    }
}

void RecordButtons::deleteClicked() {
    try {
        RecordSet& set = openSet();
        if (!set.CanUpdate())
            return;
        if (AddingRecord())
            cancelEntry(set);
        else
            deleteCurrentRecord(set);
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkInformation);
    }
}

void RecordButtons::beginEntry(RecordSet& set) {
    m_display.setAddingRecord(true);
    bool transactionOpen = false;
    try {
        // With no record current there is none to return to; an older bookmark kept from an
        // earlier Add would bring back an unrelated record.
        if (!set.AtEnd()) {
            SavedBookmark = set.Bookmark();
        } else {
            SavedBookmark.reset();
            m_display.ClearCategoryAndMedia();
        }
        // Text typed into the current record is saved before the entry's transaction opens,
        // so that cancelling the new record cannot take the edit with it.
        m_form.Data1()->SaveTypedText();
        database().BeginTransaction();
        transactionOpen = true;
        m_form.Data1()->BeginNewRecord();
    } catch (const DatabaseError&) {
        undoBeginEntry(set, transactionOpen);
        throw;
    }
    showEntryControls(true);
    m_form.Text1()->setFocus();
}

// An Add that fails half-way leaves the window browsing as before, not half in entry mode
// with a transaction that nothing would end. Only when the transaction cannot be rolled back
// does the window enter the entry, so that Cancel can end it.
void RecordButtons::undoBeginEntry(RecordSet& set, bool rollBack) {
    if (set.isAdding()) {
        set.CancelUpdate();
        m_form.Data1()->ReloadBoundFields();
    }
    if (rollBack && database().inTransaction()) {
        try {
            database().RollbackTransaction();
        } catch (const DatabaseError&) {
            showEntryControls(true);
            throw;
        }
    }
    m_display.setAddingRecord(false);
}

void RecordButtons::saveEntry(RecordSet& set) {
    ValidateEntry();
    if (EntryInvalid) {
        m_form.Text1()->setFocus();
        return;
    }
    // Reading the records again (as Reset Criteria does) ends the connection's transaction and
    // drops the new record; saving must then not write into whatever record came in its place.
    const bool newRowWritten = AddingRecord() && !set.isAdding();
    if (newRowWritten && !newRowAwaitsCommit(set))
        throw DatabaseError(tr("The new record is no longer being entered: the records were read "
                               "again before it was saved. Cancel, then add the record again."));
    if (!AddingRecord() || newRowWritten)
        set.BeginEditRecord();
    SaveCategoryAndMedia();
    m_form.Data1()->SaveRecord();
    if (AddingRecord())
        commitEntry(set);
}

void RecordButtons::commitEntry(RecordSet& set) {
    m_uncommittedRow = set.Bookmark();
    database().CommitTransaction();
    m_uncommittedRow.reset();
    m_display.setAddingRecord(false);
    showEntryControls(false);
    if (set.AtEnd())
        m_display.ClearCategoryAndMedia();
}

// After a failed commit the new row stands written in the open transaction as the current
// record; saving again edits that row and commits it, rather than adding it a second time.
bool RecordButtons::newRowAwaitsCommit(const RecordSet& set) {
    return m_uncommittedRow && !set.isAdding() && !set.AtEnd() && database().inTransaction() &&
           set.Bookmark() == *m_uncommittedRow;
}

void RecordButtons::ValidateEntry() {
    m_display.ResetHighlights();
    m_form.AdjustStatusFont();
    EntryValid = true;
    auto blank = [this](const QString& message) {
        m_form.pnlStatus()->appendCaption(message);
        EntryValid = false;
    };
    if (m_form.Text1()->text().isEmpty()) {
        blank(ArtistBlank);
        RecordDisplay::setEntryBackground(m_form.Text1(), RecordDisplay::BlankEntryBackground);
    }
    if (m_form.Text2()->text().isEmpty()) {
        blank(TitleBlank);
        RecordDisplay::setEntryBackground(m_form.Text2(), RecordDisplay::BlankEntryBackground);
    }
    const QList<SSCheck*> media{m_form.ChkCD(), m_form.ChkLP(), m_form.ChkCassette()};
    if (std::none_of(media.cbegin(), media.cend(), [](SSCheck* box) { return box->isChecked(); })) {
        blank(MediaBlank);
        for (SSCheck* box : media)
            box->setCaptionColor(RecordDisplay::BlankCaption);
    }
    if (m_form.Opt1Group()->selectedIndex() < 0) {
        blank(CategoryBlank);
        for (int i = 0; i < 10; ++i)
            m_form.Opt1(i)->setCaptionColor(RecordDisplay::BlankCaption);
    }
    EntryInvalid = !EntryValid;
}

void RecordButtons::SaveCategoryAndMedia() {
    RecordSet& set = openSet();
    const std::optional<QString> category = CategoryField::textToStore(
        m_form.Opt1Group()->selectedIndex(), AddingRecord(), m_form.state().CategoryNames);
    if (category)
        set.SetFieldValue(QStringLiteral("Category"), *category);
    set.SetFieldValue(QStringLiteral("CD"), m_form.ChkCD()->isChecked());
    set.SetFieldValue(QStringLiteral("LP"), m_form.ChkLP()->isChecked());
    set.SetFieldValue(QStringLiteral("Cassette"), m_form.ChkCassette()->isChecked());
}

// Cancel always ends the entry once its transaction is gone, so the window can never be left
// in entry mode with nothing to roll back.
void RecordButtons::cancelEntry(RecordSet& set) {
    set.CancelUpdate();
    m_form.Data1()->ReloadBoundFields();
    if (database().inTransaction())
        database().RollbackTransaction();
    m_uncommittedRow.reset();
    m_display.ClearCategoryAndMedia();
    const QString lost = set.AtEnd() ? QString() : returnToSavedRecord();
    m_display.setAddingRecord(false);
    showEntryControls(false);
    if (!lost.isEmpty())
        ErrorBox::show(m_form.prompts(), lost, Prompts::OkInformation);
}

// The record that was current before Add may have been deleted meanwhile by another program;
// the first record then becomes current. Gives the reason when the saved record is gone.
QString RecordButtons::returnToSavedRecord() {
    if (!SavedBookmark) {
        m_form.Data1()->MoveToFirst();
        return {};
    }
    try {
        m_form.Data1()->SetBookmark(*SavedBookmark);
        return {};
    } catch (const DatabaseError& gone) {
        m_form.Data1()->MoveToFirst();
        return gone.description();
    }
}

void RecordButtons::deleteCurrentRecord(RecordSet& set) {
    const Prompts::Answer answer = m_form.prompts().messageBox(
        QStringLiteral("Are You Sure You Want To Delete This Record?"),
        QStringLiteral("You Have Selected Delete"), Prompts::OkCancelQuestion);
    if (answer != Prompts::Ok)
        return;
    if (!set.AtEnd()) {
        m_form.Data1()->DeleteRecord();
        m_display.ClearCategoryAndMedia();
    }
    if (!set.AtEnd())
        m_form.Data1()->MoveToNext();
    if (set.AtEnd())
        m_form.Data1()->MoveToLast();
}

void RecordButtons::showEntryControls(bool entering) {
    m_form.CmdAdd()->setVisible(!entering);
    m_form.Data1()->setVisible(!entering);
    m_form.CmdDelete()->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("Delete"));
    for (const char* name : {"MnuRefresh", "MnuExit", "MnuSetCriteria"})
        m_form.menuItem(QString::fromLatin1(name))->setEnabled(!entering);
}
