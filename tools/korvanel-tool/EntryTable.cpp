// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryTable.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"

#include <sqlite3.h>

namespace {

struct Table : sqlite3_vtab {
    EntryTable* owner = nullptr;
};

struct Reader : sqlite3_vtab_cursor {
    EntrySorter::Entry entry;
    bool ended = false;
    sqlite3_int64 row = 0;
};

Table* tableOf(sqlite3_vtab_cursor* cursor) {
    return static_cast<Table*>(cursor->pVtab);
}

int connect(sqlite3* db, void* owner, int, const char* const*, sqlite3_vtab** table, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(ArtistKey BLOB, TitleKey BLOB, Record "
                                            "INTEGER, CategoryKey BLOB, CD INTEGER, LP INTEGER, "
                                            "Cassette INTEGER)");
    if (rc != SQLITE_OK)
        return rc;
    auto* made = new Table();
    made->owner = static_cast<EntryTable*>(owner);
    *table = made;
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = 1e9;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table) {
    delete static_cast<Table*>(table);
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = new Reader();
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Reader*>(cursor);
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cursor) {
    auto* reader = static_cast<Reader*>(cursor);
    ++reader->row;
    return tableOf(cursor)->owner->pull(reader->entry, reader->ended);
}

int filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
    return next(cursor);
}

int eof(sqlite3_vtab_cursor* cursor) {
    return static_cast<Reader*>(cursor)->ended;
}

// An empty key is a key, not NULL: SQLite takes a null pointer for NULL.
void resultBytes(sqlite3_context* context, QByteArrayView bytes) {
    sqlite3_result_blob(context, bytes.isEmpty() ? "" : bytes.data(), int(bytes.size()),
                        SQLITE_TRANSIENT);
}

int column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int index) {
    const EntrySorter::Entry& entry = static_cast<Reader*>(cursor)->entry;
    switch (index) {
    case 0:
        resultBytes(context, entry.artist);
        break;
    case 1:
        resultBytes(context, entry.title);
        break;
    case 2:
        sqlite3_result_int64(context, entry.record);
        break;
    case 3:
        if (entry.hasCategory)
            resultBytes(context, entry.category);
        else
            sqlite3_result_null(context);
        break;
    default:
        sqlite3_result_int(context,
                           index == 4 ? entry.cd : (index == 5 ? entry.lp : entry.cassette));
        break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* row) {
    *row = static_cast<Reader*>(cursor)->row;
    return SQLITE_OK;
}

// No xCreate: the table is eponymous only, so no statement can write it into the file.
sqlite3_module entryModule() {
    sqlite3_module module{};
    module.xConnect = connect;
    module.xBestIndex = bestIndex;
    module.xDisconnect = disconnect;
    module.xDestroy = disconnect;
    module.xOpen = open;
    module.xClose = close;
    module.xFilter = filter;
    module.xNext = next;
    module.xEof = eof;
    module.xColumn = column;
    module.xRowid = rowid;
    return module;
}

const sqlite3_module module = entryModule();

} // namespace

EntryTable::EntryTable(sqlite3* db, Next next)
    : m_db(db)
    , m_next(std::move(next)) {
    if (sqlite3_create_module_v2(db, Name, &module, this, nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("The records could not be put in order: %1.")
                                .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

// A module given as none is removed, with the table SQLite made for it.
EntryTable::~EntryTable() {
    sqlite3_create_module_v2(m_db, Name, nullptr, nullptr, nullptr);
}

int EntryTable::pull(EntrySorter::Entry& entry, bool& ended) noexcept {
    try {
        ended = !m_next(entry);
        return SQLITE_OK;
    } catch (...) {
        m_failure = std::current_exception();
        ended = true;
        return SQLITE_ERROR;
    }
}

void EntryTable::run(const QString& sql, const QString& context) {
    try {
        SqlStatement::execute(m_db, sql, context);
    } catch (const DatabaseError&) {
        if (m_failure)
            std::rethrow_exception(m_failure);
        throw;
    }
}
