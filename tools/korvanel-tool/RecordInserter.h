// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "EntrySorter.h"
#include "KeyFilter.h"
#include "RecordKeys.h"
#include "RecordTexts.h"
#include "RowMarks.h"
#include "platform/database/SqlStatement.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Database;

// Writes an import's records into table Audio inside the import's transaction, each with its
// entry in the order, and leaves out a record whose Artist and Title are already there as the
// program's text order compares them (the rows added before it included).
//
// A file as large as the catalogue or larger has its entries sorted aside and written at the end
// in the table's order: adding to it row by row at a million places costs more than the whole
// rest of the import. Duplicates are then settled at the end too: a row of the file whose entry
// follows one with the same keys gets no entry and is removed.
class RecordInserter {
public:
    using RowNote = std::function<void(qint64 line, const QString& text)>;

    // expectedRows: about how many rows the file holds (0 when that cannot be known).
    RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows, RowNote note);
    ~RecordInserter();

    // Adds the record with its keys and texts, and the report's note for it, unless it is known
    // for a duplicate at once: false then.
    bool add(const CatalogueRecord& record, const RecordKeys::Keys& keys, const RecordTexts& texts,
             qint64 line, const QString& note);
    // Ends the writing: makes the entries where they were left for the end and removes the
    // duplicates found late, telling how many. Once stopRequested says so, it ends early and
    // leaves the order unfinished, for a transaction that is rolled back.
    qint64 finish(const std::function<bool()>& stopRequested);

private:
    qint64 catalogueRows(qint64 atMost) const;
    void fillFilter(qint64 expectedRows);
    bool isPresent(const QByteArray& artistKey, const QByteArray& titleKey);
    void insertEntry(const QByteArray& artistKey, const QByteArray& titleKey, qint64 record,
                     const QByteArray& categoryKey, bool cd, bool lp, bool cassette);
    void insert(const CatalogueRecord& record, const RecordKeys::Keys& keys,
                const RecordTexts& texts);
    void noteLater(qint64 line, const QString& note);
    bool isLateDuplicate(const EntrySorter::Entry& entry);
    void placeEntries(const std::function<bool()>& stopRequested);
    qint64 removeLateDuplicates(const std::function<bool()>& stopRequested);
    void reportKeptNotes();

    Database& m_database;
    RowNote m_note;
    bool m_duplicatesAtEnd = false;
    SqlStatement m_insert;
    SqlStatement m_insertEntry;
    std::optional<SqlStatement> m_lookup;
    std::optional<SqlStatement> m_laterNote;
    std::unique_ptr<KeyFilter> m_filter;
    std::unique_ptr<EntrySorter> m_sorter;
    // The rows given to the sorter, their rowids from m_firstRow on, and those found duplicates.
    qint64 m_firstRow = 0;
    qint64 m_rowsAdded = 0;
    std::optional<RowMarks> m_duplicates;
    // The keys of the last entry kept, in buffers that keep their room from entry to entry.
    bool m_lastKept = false;
    std::string m_lastArtist;
    std::string m_lastTitle;
};
