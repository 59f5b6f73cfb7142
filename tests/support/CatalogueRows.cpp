// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueRows.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

// Reads catalogue files through short-lived read-only connections, so that tests can compare
// contents without going through the program. A path that is no file, or one without the expected
// table, gives an empty list, because the query then fails to prepare.
QList<QStringList> CatalogueRows::read(const QString& path, Order order) {
    QList<QStringList> rows;
    if (!QFileInfo(path).isFile())
        return rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // BINARY collation compares raw bytes, so "abba" sorts after "Blur" whatever collation the
    // columns declare.
    const char* sql =
        order == Order::AsWritten
            ? "SELECT Artist, Title, Category, CD, LP, Cassette FROM Audio ORDER BY rowid"
            : "SELECT Artist, Title, Category, CD, LP, Cassette FROM Audio ORDER BY "
              "Artist COLLATE BINARY, Title COLLATE BINARY, Category COLLATE BINARY, "
              "CD, LP, Cassette";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < 6; ++i) {
                // SQLite returns a null pointer for an absent value, which must be caught before
                // the conversion to keep it apart from an empty text.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                fields << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            rows << fields;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Takes only the first row: "ok", or the first problem found. The result is empty if the check
// yields no row.
QByteArray CatalogueRows::integrity(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    QByteArray verdict;
    if (sqlite3_step(check) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}
