// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryTable.h"

#include <sqlite3.h>

namespace {

// An empty key is a key, not NULL: SQLite takes a null pointer for NULL.
void resultBytes(sqlite3_context* context, QByteArrayView bytes) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as the entry's views do not outlast
    // the next entry.
    sqlite3_result_blob(context, bytes.isEmpty() ? "" : bytes.data(), int(bytes.size()),
                        SQLITE_TRANSIENT);
}

} // namespace

// Both callbacks capture this: the first fills m_entry, the second answers columns from it. The
// order of the columns declared here must match the indexes in result.
EntryTable::EntryTable(sqlite3* db, Next next)
    : m_next(std::move(next))
    , m_table(
          db, Name,
          QStringLiteral("ArtistKey BLOB, TitleKey BLOB, Record INTEGER, CategoryKey BLOB, CD "
                         "INTEGER, LP INTEGER, Cassette INTEGER"),
          [this] { return m_next(m_entry); },
          [this](sqlite3_context* context, int index) { result(context, index); }) {}

void EntryTable::result(sqlite3_context* context, int index) const {
    switch (index) {
    case 0:
        resultBytes(context, m_entry.artist);
        break;
    case 1:
        resultBytes(context, m_entry.title);
        break;
    case 2:
        sqlite3_result_int64(context, m_entry.record);
        break;
    case 3:
        // hasCategory decides, not the length: a category with an empty key is written as an empty
        // blob, a missing one as NULL.
        if (m_entry.hasCategory)
            resultBytes(context, m_entry.category);
        else
            sqlite3_result_null(context);
        break;
    default:
        // Index 4 is CD, 5 is LP, and 6 is Cassette.
        sqlite3_result_int(context,
                           index == 4 ? m_entry.cd : (index == 5 ? m_entry.lp : m_entry.cassette));
        break;
    }
}
