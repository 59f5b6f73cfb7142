// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchTable.h"
#include "platform/database/KeysetQueries.h"
#include "platform/database/Selection.h"
#include "records/CatalogueTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>
#include <utility>

// The selections the program builds for each kind of criterion, named for the table.
namespace Selections {

using Condition = Selection::Condition;

// Holds the named selections the benchmarks go through and times SQLite alone on the first row of
// one. sqliteQuery turns a selection into SQL text with its values; sqliteFirstRow opens a
// connection of its own, binds those values one by one and steps once. The constants are
// initialised from top to bottom, and the list of selections copies the ones above it, so they
// must stay ahead of it.
inline const QStringList order = {CatalogueTable::Artist, CatalogueTable::Title};

// The names are spelled as in CatalogueGenerator's categories; a category added there needs its
// condition here to be excluded too.
inline QList<Condition> exclusion() {
    QList<Condition> conditions;
    for (const char* name : {"Rock", "Jazz", "Classical", "Blues", "Folk", "Country", "Hip-Hop",
                             "World", "Electronic"})
        conditions << Condition{CatalogueTable::Category, QStringLiteral("<>"),
                                QString::fromLatin1(name)};
    return conditions;
}

inline const Condition fromM{CatalogueTable::Artist, QStringLiteral(">="), QStringLiteral("M")};
inline const Condition jazz{CatalogueTable::Category, QStringLiteral("="), QStringLiteral("Jazz")};

// The value is a bool, which bind passes to SQLite as the integer 1.
inline Condition on(const QString& medium) {
    return {medium, QStringLiteral("="), true};
}

// The jumps in bench_browse take the first entry, so the selection without conditions must stay at
// the front.
inline const QList<std::pair<QString, Selection>> all = {
    {"none", {CatalogueTable::Name, {}, order}},
    {"artist", {CatalogueTable::Name, {fromM}, order}},
    {"category", {CatalogueTable::Name, {jazz}, order}},
    {"exclusion list", {CatalogueTable::Name, exclusion(), order}},
    {"media",
     {CatalogueTable::Name,
      {on(CatalogueTable::CD), on(CatalogueTable::LP), on(CatalogueTable::Cassette)},
      order}},
    {"all together", {CatalogueTable::Name, {fromM, jazz, on(CatalogueTable::CD)}, order}},
};

// The selection's first row as plain SQL over the order table joined to Audio, with its values:
// the statement SQLite runs for it, without Korvanel's code around it.
inline KeysetQueries::Query sqliteQuery(const Selection& selection) {
    const TableShape shape = CatalogueTable::shape();
    return KeysetQueries(selection, shape, shape.fields).first(1);
}

inline void bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone when this
        // function returns, before the statement is stepped.
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    // A type not listed above, such as a double, is bound as NULL and not converted.
    default:
        sqlite3_bind_null(statement, index);
    }
}

// The microseconds SQLite alone takes to open the file and fetch the first row of the query.
inline double sqliteFirstRow(const QString& path, const KeysetQueries::Query& query) {
    // Closing the connection counts in the time as well as opening it.
    return BenchTable::microseconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            qFatal("%s: %s", qPrintable(query.sql), sqlite3_errmsg(db));
        // SQLite numbers parameters from 1, the list its values from 0.
        for (int i = 0; i < int(query.values.size()); ++i)
            bind(statement, i + 1, query.values.at(i));
        // A selection that matches no row is no error here. Columns count from 0, so this reads
        // the second one, and the text is dropped.
        if (sqlite3_step(statement) == SQLITE_ROW)
            sqlite3_column_text(statement, 1);
        // The statement has to go first: sqlite3_close refuses a connection that still has one and
        // leaves it open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
}

} // namespace Selections
