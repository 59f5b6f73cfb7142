// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/StreamedTable.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/ReadOnlyModule.h"
#include "platform/database/SqlStatement.h"

#include <sqlite3.h>

namespace {

// Presents rows drawn from a callback as an SQLite virtual table. The constructor registers the
// module with the StreamedTable as its data; connect stores that pointer in the table, and the
// cursor's functions reach the object through it. SQLite's filter and next pull a row, eof reads
// the flag the pull left, and column hands over the current row's values. A failure while pulling
// is kept in the object and passes SQLite as an error code until run throws it again.
struct Table : sqlite3_vtab {
    StreamedTable* owner = nullptr;
};

struct Reader : sqlite3_vtab_cursor {
    bool ended = false;
    sqlite3_int64 row = 0;
};

StreamedTable* ownerOf(sqlite3_vtab_cursor* cursor) {
    return static_cast<Table*>(cursor->pVtab)->owner;
}

int connect(sqlite3* db, void* owner, int, const char* const*, sqlite3_vtab** table, char**) {
    auto* rows = static_cast<StreamedTable*>(owner);
    const int rc = sqlite3_declare_vtab(
        db, QStringLiteral("CREATE TABLE x(%1)").arg(rows->columns()).toUtf8().constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* made = new Table();
    made->owner = rows;
    *table = made;
    return SQLITE_OK;
}

// The rows are read once, in their order, whatever the statement asks.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    // No constraint is claimed, so SQLite tests the WHERE terms itself.
    info->estimatedCost = 1e9;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cursor) {
    auto* reader = static_cast<Reader*>(cursor);
    ++reader->row;
    return ownerOf(cursor)->pull(reader->ended);
}

// A scan starts before the first row, so it pulls one at once. With three rows the pulls give
// rowids 1, 2 and 3, and the fourth sets ended. Nothing rewinds the source: a second scan would go
// on where the first stopped.
int filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    return next(cursor);
}

int eof(sqlite3_vtab_cursor* cursor) {
    return static_cast<Reader*>(cursor)->ended;
}

int column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int index) {
    ownerOf(cursor)->result(context, index);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* row) {
    *row = static_cast<Reader*>(cursor)->row;
    return SQLITE_OK;
}

const sqlite3_module module =
    ReadOnlyModule<Table, Reader>::make({connect, bestIndex, filter, next, eof, column, rowid});

} // namespace

StreamedTable::StreamedTable(sqlite3* db, const char* name, const QString& columns, Next next,
                             Column column)
    : m_db(db)
    , m_name(name)
    , m_columns(columns)
    , m_next(std::move(next))
    , m_column(std::move(column)) {
    // SQLite holds a raw pointer to this object, and m_name is a pointer too: its text must last
    // until the destructor has used it.
    if (sqlite3_create_module_v2(db, name, &module, this, nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("The records could not be put in order: %1.")
                                .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// A module given as none is removed, with the table SQLite made for it.
StreamedTable::~StreamedTable() {
    sqlite3_create_module_v2(m_db, m_name, nullptr, nullptr, nullptr);
}

int StreamedTable::pull(bool& ended) noexcept {
    try {
        ended = !m_next();
        return SQLITE_OK;
    } catch (...) {
        m_failure = std::current_exception();
        ended = true;
        return SQLITE_ERROR;
    }
}

void StreamedTable::run(const QString& sql, const QString& context) {
    try {
        SqlStatement::execute(m_db, sql, context);
    } catch (const DatabaseError&) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        throw;
    }
}
