// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EntrySorter.h"

#include <QString>
#include <exception>
#include <functional>

struct sqlite3;

// The sorted entries of an import as a table SQLite reads, so that one INSERT ... SELECT writes
// them all: a statement run for each entry seeks its place in the order table anew, where one
// statement appends page by page. It lives on its connection as long as this object does and is
// never part of the file.
class EntryTable {
public:
    // The next entry, false after the last.
    using Next = std::function<bool(EntrySorter::Entry& entry)>;

    static constexpr const char* Name = "korvanel_import_entries";

    EntryTable(sqlite3* db, Next next);
    ~EntryTable();
    EntryTable(const EntryTable&) = delete;
    EntryTable& operator=(const EntryTable&) = delete;

    // Runs the statement that reads the table; what the source threw meanwhile is thrown again.
    void run(const QString& sql, const QString& context);

    // For SQLite's calls: an SQLite result code, with the failure kept for run().
    int pull(EntrySorter::Entry& entry, bool& ended) noexcept;

private:
    sqlite3* m_db;
    Next m_next;
    std::exception_ptr m_failure;
};
