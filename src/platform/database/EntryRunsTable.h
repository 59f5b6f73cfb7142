// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <functional>

class EntryRuns;
struct sqlite3;

// Entries of EntryRuns as a table SQLite reads, so that one INSERT ... SELECT appends them to
// the order table page by page: a statement run for each entry would seek its place anew. It
// lives on its connection as long as this object does and is never part of the file.
class EntryRunsTable {
public:
    // Moves the runs on to the next entry to read: false once there is none.
    using Next = std::function<bool()>;

    static constexpr const char* Name = "korvanel_order_runs";

    // The table's columns are the entries' own, named as columns says.
    EntryRunsTable(sqlite3* db, const EntryRuns& runs, const QString& columns, Next next);
    ~EntryRunsTable();
    EntryRunsTable(const EntryRunsTable&) = delete;
    EntryRunsTable& operator=(const EntryRunsTable&) = delete;

    // Runs the statement that reads the table; what the runs threw meanwhile is thrown again.
    void run(const QString& sql, const QString& context);

    // For SQLite's calls.
    const EntryRuns& runs() const { return m_runs; }
    const QString& columns() const { return m_columns; }
    // An SQLite result code, with the failure kept for run().
    int pull(bool& ended) noexcept;

private:
    sqlite3* m_db;
    const EntryRuns& m_runs;
    QString m_columns;
    Next m_next;
    std::exception_ptr m_failure;
};
