// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
class SqlStatement;

// The entries of the rows another program wrote since the file's entries were placed, for a
// connection that may not place them: held in memory and read as an eponymous virtual table in
// the entries' order, beside the file's entries less those of the rows noted, which a function
// of the connection tells apart. Nothing is added to a schema, as each table or view made there
// costs more than the whole opening of a catalogue in order.
class PlacedEntries {
public:
    // The table SQLite reads them from, and the function that answers 1 for a noted record.
    static constexpr const char* Table = "korvanel_placed_entries";
    static constexpr const char* NotedFunction = "korvanel_noted";

    // Takes in the entries that entries answers, in their order, with the columns named (the
    // first keyColumns of them the order's primary key), and the records noted; the connection
    // keeps them until it closes.
    static void install(sqlite3* db, const QStringList& columns, int keyColumns,
                        SqlStatement& entries, const QList<qint64>& noted);
};
