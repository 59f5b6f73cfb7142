// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

// A virtual table module whose table and cursor are Table and Reader, made with the calls that
// read it. It has no xCreate: the table is eponymous only, so no statement can write it into
// the file.
template <class Table, class Reader> class ReadOnlyModule {
public:
    // The calls of the table's own, as sqlite3_module names them.
    struct Calls {
        decltype(sqlite3_module::xConnect) connect;
        decltype(sqlite3_module::xBestIndex) bestIndex;
        decltype(sqlite3_module::xFilter) filter;
        decltype(sqlite3_module::xNext) next;
        decltype(sqlite3_module::xEof) eof;
        decltype(sqlite3_module::xColumn) column;
        decltype(sqlite3_module::xRowid) rowid;
    };

    static sqlite3_module make(const Calls& calls) {
        sqlite3_module module{};
        module.xConnect = calls.connect;
        module.xBestIndex = calls.bestIndex;
        module.xDisconnect = disconnect;
        module.xDestroy = disconnect;
        module.xOpen = open;
        module.xClose = close;
        module.xFilter = calls.filter;
        module.xNext = calls.next;
        module.xEof = calls.eof;
        module.xColumn = calls.column;
        module.xRowid = calls.rowid;
        return module;
    }

private:
    static int disconnect(sqlite3_vtab* table) {
        delete static_cast<Table*>(table);
        return SQLITE_OK;
    }
    static int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
        *cursor = new Reader();
        return SQLITE_OK;
    }
    static int close(sqlite3_vtab_cursor* cursor) {
        delete static_cast<Reader*>(cursor);
        return SQLITE_OK;
    }
};
