// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EntrySorter.h"
#include "platform/database/StreamedTable.h"

#include <QString>
#include <functional>

struct sqlite3;

// The sorted entries of an import as a table SQLite reads, so that one INSERT ... SELECT writes
// them all into the order table.
class EntryTable {
public:
    // The next entry, false after the last.
    using Next = std::function<bool(EntrySorter::Entry& entry)>;

    static constexpr const char* Name = "korvanel_import_entries";

    EntryTable(sqlite3* db, Next next);

    // Runs the statement that reads the table; what the source threw meanwhile is thrown again.
    void run(const QString& sql, const QString& context) { m_table.run(sql, context); }

private:
    void result(sqlite3_context* context, int index) const;

    EntrySorter::Entry m_entry;
    Next m_next;
    StreamedTable m_table;
};
