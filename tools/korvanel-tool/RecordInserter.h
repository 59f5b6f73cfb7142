// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "KeyFilter.h"
#include "TextMemo.h"
#include "platform/database/SqlStatement.h"

#include <functional>
#include <memory>
#include <optional>

class Database;

// Writes an import's records into table Audio inside the import's transaction, each with its
// sort keys made once, and leaves out a record whose Artist and Title are already there as the
// program's text order compares them (the rows added before it included).
//
// A file as large as the catalogue or larger is written without the rows' entries in the order,
// which are made at the end: adding to it row by row at a million places costs more than the
// whole rest of the import. Duplicates are then settled at the end too: once the entries are
// made, a row of the file whose entry follows one with the same keys is removed.
class RecordInserter {
public:
    using RowNote = std::function<void(qint64 line, const QString& text)>;

    // expectedRows: about how many rows the file holds (0 when that cannot be known).
    RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows, RowNote note);
    ~RecordInserter();

    // Adds the record, with the report's note for it, unless it is known for a duplicate at
    // once: false then.
    bool add(const CatalogueRecord& record, qint64 line, const QString& note);
    // Ends the writing: makes the entries where they were left for the end and removes the
    // duplicates found late, telling how many.
    qint64 finish();

private:
    qint64 catalogueRows(qint64 atMost) const;
    void fillFilter(qint64 expectedRows);
    void makeKeys(const CatalogueRecord& record);
    bool isPresent();
    void insert(const CatalogueRecord& record);
    void noteLater(qint64 line, const QString& note);
    void findLateDuplicates();
    qint64 removeLateDuplicates();

    Database& m_database;
    RowNote m_note;
    bool m_entriesAtEnd = false;
    bool m_duplicatesAtEnd = false;
    qint64 m_lastRowBefore = 0;
    SqlStatement m_insert;
    std::optional<SqlStatement> m_insertEntry;
    std::optional<SqlStatement> m_lookup;
    std::optional<SqlStatement> m_laterNote;
    std::unique_ptr<KeyFilter> m_filter;
    TextMemo<QByteArray> m_artists;
    TextMemo<QByteArray> m_titles;
    TextMemo<QByteArray> m_categories;
    QByteArray m_artistKey;
    QByteArray m_titleKey;
    QByteArray m_categoryKey;
};
