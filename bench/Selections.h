// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchTable.h"
#include "platform/database/RecordSource.h"
#include "records/CatalogueTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <utility>

// The record sources the program builds for each kind of criterion, named for the table.
namespace Selections {

inline const QString order = QStringLiteral(" ORDER BY Audio.Artist, Audio.Title");
inline const QString exclusion = QStringLiteral(
    "Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' AND Audio.Category <> 'Classical' AND "
    "Audio.Category <> 'Blues' AND Audio.Category <> 'Folk' AND Audio.Category <> 'Country' AND "
    "Audio.Category <> 'Hip-Hop' AND Audio.Category <> 'World' AND Audio.Category <> 'Electronic'");

inline const QList<std::pair<QString, QString>> all = {
    {"none", "SELECT * FROM Audio" + order},
    {"artist", "SELECT * FROM Audio WHERE Audio.Artist >= 'M'" + order},
    {"category", "SELECT * FROM Audio WHERE Audio.Category = 'Jazz'" + order},
    {"exclusion list", "SELECT * FROM Audio WHERE " + exclusion + order},
    {"media", "SELECT * FROM Audio WHERE Audio.CD = True AND Audio.LP = True AND "
              "Audio.Cassette = True" +
                  order},
    {"all together", "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category = 'Jazz' "
                     "AND Audio.CD = True" +
                         order},
};

// The selection as SQLite runs it without Korvanel: the same condition and order, through the
// sort keys and their index as the engine maps them.
inline QString sqliteText(const QString& sql) {
    const RecordSource source =
        RecordSource::parse(sql).throughSortKeys(CatalogueTable::shape().sortKeys);
    return QStringLiteral("SELECT * FROM Audio%1 ORDER BY %2")
        .arg(source.where().isEmpty() ? QString() : " WHERE " + source.where(),
             source.orderColumns().join(QStringLiteral(", ")));
}

// The microseconds SQLite alone takes to open the file and fetch the first row of the text.
inline double sqliteFirstRow(const QString& path, const QString& sql) {
    return BenchTable::microseconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            sqlite3_column_text(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
}

} // namespace Selections
