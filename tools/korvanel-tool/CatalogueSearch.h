// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"

#include <QList>
#include <optional>
#include <vector>

class Database;
class TextMatch;

// The records whose artist or title a TextMatch finds, in the main window's order. SQLite scans
// the rows in the order they lie in the file and tests them itself through a function of this
// connection, so that only the matches come out; they are then put in order by a walk of the
// order table's entries alone, as reading every row in the window's order would take them from
// all over the file. The scan goes a span of rowids at a time, each in a short read of its own,
// so that it never keeps the main program from saving for long.
class CatalogueSearch {
public:
    // How much each read takes in: rowids of the scan, entries of the walk.
    struct Paging {
        qint64 spanOfRows = 65536;
        int entriesPerPage = 262144;
    };

    CatalogueSearch(Database& database, TextMatch& match);
    CatalogueSearch(Database& database, TextMatch& match, Paging paging);
    ~CatalogueSearch();
    CatalogueSearch(const CatalogueSearch&) = delete;
    CatalogueSearch& operator=(const CatalogueSearch&) = delete;

    QList<CatalogueRecord> found();

private:
    // The rows found, in rowid order: their rowids and, at the same place, their records.
    struct ByRecord {
        std::vector<qint64> records;
        QList<CatalogueRecord> rows;
        // Where most rows are found, a table over the rowids they span tells each one's place
        // at once; -1 for a rowid not found.
        std::vector<qint32> places;

        void makePlaces();
        // The place of the record among those found, or -1.
        qsizetype placeOf(qint64 record) const;
    };

    std::optional<qint64> firstRowFrom(qint64 rowid) const;
    void addMatches(qint64 first, qint64 last, ByRecord& rows) const;
    QList<CatalogueRecord> inShownOrder(ByRecord& rows) const;
    // Moves the record's row, where it is one of those found, to the end of ordered.
    static void take(qint64 record, ByRecord& rows, QList<CatalogueRecord>& ordered);

    Database& m_database;
    Paging m_paging;
};
