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
    static constexpr qint64 SpanOfRows = 65536;

    CatalogueSearch(Database& database, TextMatch& match);
    ~CatalogueSearch();
    CatalogueSearch(const CatalogueSearch&) = delete;
    CatalogueSearch& operator=(const CatalogueSearch&) = delete;

    QList<CatalogueRecord> found();

private:
    // The rows found, in rowid order: their rowids and, at the same place, their records.
    struct ByRecord {
        std::vector<qint64> records;
        QList<CatalogueRecord> rows;
    };

    std::optional<qint64> firstRowFrom(qint64 rowid) const;
    void addMatches(qint64 first, qint64 last, ByRecord& rows) const;
    QList<CatalogueRecord> inShownOrder(ByRecord& rows) const;

    Database& m_database;
};
