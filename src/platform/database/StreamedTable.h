// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <functional>

struct sqlite3;
struct sqlite3_context;

// Rows made one at a time as a table SQLite reads once, front to back, so that one
// INSERT ... SELECT appends them page by page: a statement run for each row would seek its place
// anew. It lives on its connection as long as this object does and is never part of the file.
class StreamedTable {
public:
    // Moves on to the next row: false once there is none.
    using Next = std::function<bool()>;
    // The current row's column as the result of SQLite's call.
    using Column = std::function<void(sqlite3_context* context, int index)>;

    // The table is named name and declares columns, as in CREATE TABLE x(columns).
    StreamedTable(sqlite3* db, const char* name, const QString& columns, Next next, Column column);
    ~StreamedTable();
    StreamedTable(const StreamedTable&) = delete;
    StreamedTable& operator=(const StreamedTable&) = delete;

    // Runs the statement that reads the table; what the rows' source threw meanwhile is thrown
    // again.
    void run(const QString& sql, const QString& context);

    // For SQLite's calls.
    const QString& columns() const { return m_columns; }
    // An SQLite result code, with the failure kept for run().
    int pull(bool& ended) noexcept;
    void result(sqlite3_context* context, int index) const { m_column(context, index); }

private:
    sqlite3* m_db;
    const char* m_name;
    QString m_columns;
    Next m_next;
    Column m_column;
    std::exception_ptr m_failure;
};
