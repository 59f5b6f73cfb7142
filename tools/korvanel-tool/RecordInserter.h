#pragma once

#include "BoundStatement.h"
#include "CatalogueRecord.h"
#include "KeyFilter.h"
#include "SortKeyMemo.h"

#include <memory>
#include <optional>

class Database;

// Writes an import's records into table Audio inside the import's transaction, each with its
// sort keys made once, and tells whether a record's Artist and Title are already there as the
// program's text order compares them (the rows added so far included).
class RecordInserter {
public:
    // expectedRows: about how many rows the file holds, or -1 when that cannot be known.
    RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows);
    ~RecordInserter();

    // Adds the record unless it is a duplicate; whether it was added.
    bool addUnlessPresent(const CatalogueRecord& record);
    void add(const CatalogueRecord& record);

private:
    void makeKeys(const CatalogueRecord& record);
    bool isPresent(const CatalogueRecord& record);
    void insert(const CatalogueRecord& record);
    void fillFilter(qint64 expectedRows);

    Database& m_database;
    bool m_byKeys;
    BoundStatement m_insert;
    std::optional<BoundStatement> m_lookup;
    std::unique_ptr<KeyFilter> m_filter;
    SortKeyMemo m_artists;
    SortKeyMemo m_titles;
    SortKeyMemo m_categories;
    QByteArray m_artistKey;
    QByteArray m_titleKey;
    QByteArray m_categoryKey;
};
