// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

// bench_upgrade LABEL CATALOGUE: the first opening of a catalogue of the version before sort
// keys (made from a copy of CATALOGUE), which adds and fills the keys and builds their index,
// against SQLite's VACUUM INTO of the same older file for scale.
namespace {

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", sql, message);
}

void makeOlder(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    execute(db, "DROP TRIGGER AudioKeysOnInsert; DROP TRIGGER AudioKeysOnUpdate; DROP INDEX "
                "AudioInOrder; DROP TABLE AudioKeysStale; DROP TABLE AudioKeysRules; ALTER TABLE "
                "Audio DROP COLUMN ArtistKey; ALTER TABLE Audio DROP COLUMN TitleKey; ALTER TABLE "
                "Audio DROP COLUMN CategoryKey; CREATE INDEX AudioByArtistTitle ON Audio (Artist, "
                "Title); VACUUM");
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString source = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir work(QFileInfo(source).absolutePath() + QStringLiteral("/../upgrade-XXXXXX"));
    const QString older = work.filePath(QStringLiteral("older.mdb"));
    const QString copy = work.filePath(QStringLiteral("upgraded.mdb"));
    QFile::copy(source, older);
    makeOlder(older);
    QFile::copy(older, copy);
    const double upgrade =
        BenchTable::microseconds([&] { const Database opened(copy, CatalogueTable::shape()); });
    const double vacuum = BenchTable::microseconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(older).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray sql =
            "VACUUM INTO '" + QFile::encodeName(work.filePath(QStringLiteral("v.mdb"))) + "'";
        execute(db, sql.constData());
        sqlite3_close(db);
    });
    BenchTable::row(QStringLiteral("%1: upgrade of an older catalogue on first opening")
                        .arg(QString::fromLocal8Bit(argv[1])),
                    upgrade / 1000.0, QStringLiteral("ms"), vacuum / 1000.0, 0);
    return 0;
}
