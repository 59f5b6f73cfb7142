// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordEntry.h"

#include "platform/database/BoundRecords.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"
#include "records/CategoryField.h"
#include "state/ProgramState.h"

RecordEntry::RecordEntry(BoundRecords& records, const ProgramState& state, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_state(state) {
    setObjectName(QStringLiteral("RecordEntry"));
}

RecordSet& RecordEntry::openSet() const {
    RecordSet* set = m_records.recordSet();
    if (!set)
        throw DatabaseError(tr("The catalogue is not open."));
    return *set;
}

Database& RecordEntry::database() const {
    Database* database = m_records.database();
    if (!database)
        throw DatabaseError(tr("The catalogue is not open."));
    return *database;
}

bool RecordEntry::canUpdate() const {
    return openSet().CanUpdate();
}

bool RecordEntry::waitsForOrder() const {
    const Database* database = m_records.database();
    return database && database->waitsForOrder();
}

void RecordEntry::begin() {
    RecordSet& set = openSet();
    m_adding = true;
    bool transactionOpen = false;
    try {
        // With no record current there is none to return to; an older bookmark kept from an
        // earlier entry would bring back an unrelated record.
        if (!set.AtEnd()) {
            SavedBookmark = set.Bookmark();
        } else {
            SavedBookmark.reset();
            emit categoryAndMediaBlanked();
        }
        // Text typed into the current record is saved before the entry's transaction opens,
        // so that cancelling the new record cannot take the edit with it.
        m_records.SaveTypedText();
        database().BeginTransaction();
        transactionOpen = true;
        m_records.BeginNewRecord();
    } catch (const DatabaseError&) {
        undoBegin(set, transactionOpen);
        throw;
    }
}

// An entry that fails half-way leaves the records as before, not half entered with a
// transaction that nothing would end. Only when the transaction cannot be rolled back does
// the entry stay open, so that cancelling can end it.
void RecordEntry::undoBegin(RecordSet& set, bool rollBack) {
    if (set.isAdding()) {
        set.CancelUpdate();
        m_records.ReloadBoundFields();
    }
    if (rollBack && database().inTransaction())
        database().RollbackTransaction(); // on failure the entry stays open
    m_adding = false;
}

void RecordEntry::save(const CategoryAndMedia& values) {
    RecordSet& set = openSet();
    // Reading the records again (as Reset Criteria does) ends the connection's transaction and
    // drops the new record; saving must then not write into whatever record came in its place.
    const bool newRowWritten = m_adding && !set.isAdding();
    if (newRowWritten && !newRowAwaitsCommit(set))
        throw DatabaseError(tr("The new record is no longer being entered: the records were read "
                               "again before it was saved. Cancel, then add the record again."));
    if (!m_adding || newRowWritten)
        set.BeginEditRecord();
    writeCategoryAndMedia(set, values);
    m_records.SaveRecord();
    if (m_adding)
        commit(set);
}

void RecordEntry::writeCategoryAndMedia(RecordSet& set, const CategoryAndMedia& values) {
    const std::optional<QString> category =
        CategoryField::textToStore(values.category, m_adding, m_state.CategoryNames);
    if (category)
        set.SetFieldValue(CatalogueTable::Category, *category);
    set.SetFieldValue(CatalogueTable::CD, values.cd);
    set.SetFieldValue(CatalogueTable::LP, values.lp);
    set.SetFieldValue(CatalogueTable::Cassette, values.cassette);
}

void RecordEntry::commit(RecordSet& set) {
    m_uncommittedRow = set.Bookmark();
    database().CommitTransaction();
    m_uncommittedRow.reset();
    m_adding = false;
    if (set.AtEnd())
        emit categoryAndMediaBlanked();
}

// After a failed commit the new row stands written in the open transaction as the current
// record; saving again edits that row and commits it, rather than adding it a second time.
bool RecordEntry::newRowAwaitsCommit(const RecordSet& set) const {
    return m_uncommittedRow && !set.isAdding() && !set.AtEnd() && database().inTransaction() &&
           set.Bookmark() == *m_uncommittedRow;
}

// Cancelling always ends the entry once its transaction is gone, so it can never be left open
// with nothing to roll back.
QString RecordEntry::cancel() {
    RecordSet& set = openSet();
    set.CancelUpdate();
    m_records.ReloadBoundFields();
    if (database().inTransaction())
        database().RollbackTransaction();
    m_uncommittedRow.reset();
    emit categoryAndMediaBlanked();
    const QString lost = set.AtEnd() ? QString() : returnToSavedRecord();
    m_adding = false;
    return lost;
}

// The record that was current before the entry may have been deleted meanwhile by another
// program; the first record then becomes current.
QString RecordEntry::returnToSavedRecord() {
    if (!SavedBookmark) {
        m_records.MoveToFirst();
        return {};
    }
    try {
        m_records.SetBookmark(*SavedBookmark);
        return {};
    } catch (const DatabaseError& gone) {
        m_records.MoveToFirst();
        return gone.description();
    }
}

void RecordEntry::deleteCurrent() {
    RecordSet& set = openSet();
    if (!set.AtEnd()) {
        m_records.DeleteRecord();
        emit categoryAndMediaBlanked();
    }
    if (!set.AtEnd())
        m_records.MoveToNext();
    if (set.AtEnd())
        m_records.MoveToLast();
}
