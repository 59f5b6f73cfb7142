// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "platform/database/Database.h"
#include "platform/database/Selection.h"
#include "platform/database/TextOrder.h"
#include "platform/database/TextOrderSql.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

// bench_upgrade LABEL CATALOGUE: the first opening of catalogues of the two versions before the
// order table (made from a copy of CATALOGUE): the one before sort keys, which gets its keys
// made and its order table built, and the one that kept the keys in Audio's own columns with
// their index, whose columns are dropped and whose order table is built. Each is set against
// SQLite's VACUUM INTO of the same older file for scale.
namespace {

void execute(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), message);
}

sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

qint64 count(sqlite3* db, const char* table) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, QByteArray("SELECT count(*) FROM ") + table, -1, &statement, nullptr);
    const qint64 result =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return result;
}

// The version before sort keys: Audio's six fields and an index on the names.
void makeKeyless(const QString& path) {
    sqlite3* db = openRaw(path);
    execute(db, QStringLiteral(
                    "DROP TRIGGER AudioOrderOnInsert; DROP TRIGGER AudioOrderOnUpdate; DROP "
                    "TRIGGER AudioOrderOnDelete; DROP TABLE AudioOrder; DROP TABLE "
                    "AudioOrderStale; DROP TABLE AudioOrderState; CREATE INDEX AudioByArtistTitle "
                    "ON Audio (Artist, Title); VACUUM"));
    sqlite3_close(db);
}

// The version after it: the keys in Audio's own columns, filled, with the index that served the
// order and the criteria, the triggers that noted other programs' rows and the rules.
void makeKeyedInAudio(const QString& path) {
    sqlite3* db = openRaw(path);
    TextOrder::registerOn(db);
    execute(db, QStringLiteral("BEGIN; DROP INDEX AudioByArtistTitle; ALTER TABLE Audio ADD COLUMN "
                               "ArtistKey BLOB; ALTER TABLE Audio ADD COLUMN TitleKey BLOB; ALTER "
                               "TABLE Audio ADD COLUMN CategoryKey BLOB; UPDATE Audio SET "
                               "ArtistKey = %1, TitleKey = %2, CategoryKey = %3")
                    .arg(TextOrderSql::keyOf(QStringLiteral("Artist")),
                         TextOrderSql::keyOf(QStringLiteral("Title")),
                         TextOrderSql::keyOf(QStringLiteral("Category"))));
    execute(db, QStringLiteral(
                    "CREATE INDEX AudioInOrder ON Audio (ArtistKey, TitleKey, CategoryKey, CD, LP, "
                    "Cassette); CREATE TABLE AudioKeysStale (Record INTEGER PRIMARY KEY); CREATE "
                    "TABLE AudioKeysRules (Rules TEXT NOT NULL); INSERT INTO AudioKeysRules VALUES "
                    "(%1); CREATE TRIGGER AudioKeysOnInsert AFTER INSERT ON Audio WHEN "
                    "new.ArtistKey IS NULL AND new.TitleKey IS NULL AND new.CategoryKey IS NULL "
                    "BEGIN INSERT OR IGNORE INTO AudioKeysStale (Record) VALUES (new.rowid); END; "
                    "CREATE TRIGGER AudioKeysOnUpdate AFTER UPDATE OF Artist, Title, Category ON "
                    "Audio WHEN new.ArtistKey IS old.ArtistKey AND new.TitleKey IS old.TitleKey "
                    "AND new.CategoryKey IS old.CategoryKey BEGIN INSERT OR IGNORE INTO "
                    "AudioKeysStale (Record) VALUES (new.rowid); END; COMMIT; VACUUM")
                    .arg(Selection::quoted(TextOrder::rules())));
    sqlite3_close(db);
}

// The upgrade must leave the current shape with an entry for every record, or its time means
// nothing.
void checkUpgraded(const QString& path) {
    sqlite3* db = openRaw(path);
    const qint64 records = count(db, "Audio");
    if (records <= 0 || count(db, "AudioOrder") != records ||
        sqlite3_table_column_metadata(db, "main", "Audio", "ArtistKey", nullptr, nullptr, nullptr,
                                      nullptr, nullptr) == SQLITE_OK)
        qFatal("the upgrade of %s did not bring it to the current shape", qPrintable(path));
    sqlite3_close(db);
}

double vacuumInto(const QString& path, const QString& target) {
    QFile::remove(target);
    const double us = BenchTable::microseconds([&] {
        sqlite3* db = openRaw(path);
        execute(db, QStringLiteral("VACUUM INTO %1").arg(Selection::quoted(target)));
        sqlite3_close(db);
    });
    QFile::remove(target);
    return us;
}

void upgradeRow(const QString& figure, const QString& older, const QTemporaryDir& work) {
    const QString copy = work.filePath(QStringLiteral("upgraded.mdb"));
    QFile::remove(copy);
    QFile::copy(older, copy);
    const double upgrade =
        BenchTable::microseconds([&] { const Database opened(copy, CatalogueTable::shape()); });
    checkUpgraded(copy);
    const double vacuum = vacuumInto(older, work.filePath(QStringLiteral("v.mdb")));
    BenchTable::row(figure, upgrade / 1000.0, QStringLiteral("ms"), vacuum / 1000.0, 0);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir work(QFileInfo(source).absolutePath() + QStringLiteral("/../upgrade-XXXXXX"));
    const QString keyless = work.filePath(QStringLiteral("keyless.mdb"));
    const QString keyed = work.filePath(QStringLiteral("keyed.mdb"));
    QFile::copy(source, keyless);
    makeKeyless(keyless);
    QFile::copy(keyless, keyed);
    makeKeyedInAudio(keyed);
    upgradeRow(
        QStringLiteral("%1: upgrade of a catalogue without sort keys on first opening").arg(label),
        keyless, work);
    upgradeRow(QStringLiteral("%1: upgrade of a catalogue with its keys in Audio on first opening")
                   .arg(label),
               keyed, work);
    return 0;
}
