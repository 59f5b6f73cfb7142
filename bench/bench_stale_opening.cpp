// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "Selections.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

// bench_stale_opening LABEL CATALOGUE: opening a read-only copy of the catalogue to which
// another program has added a row, so that its order is stale and the connection, which may not
// write, builds an order of its own, until the first page of the ordered selection is read;
// against the same opening of a read-only copy whose order is up to date.
namespace {

constexpr int Runs = 5;

void readOnly(const QString& path) {
    if (::chmod(QFile::encodeName(path).constData(), 0444) != 0)
        qFatal("cannot make %s read-only", qPrintable(path));
}

// What another program does: a plain INSERT, which the schema's trigger notes as stale.
void addRowElsewhere(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    char* message = nullptr;
    if (sqlite3_exec(db,
                     "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                     "('Added Elsewhere', 'By Another Program', 'Jazz', 1, 0, 0)",
                     nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("cannot add a row: %s", message);
    sqlite3_close(db);
}

qint64 countIn(Database& db, const QString& table) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = "SELECT count(*) FROM " + table.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const qint64 result =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return result;
}

// From opening the file as the program does until its first page of records is read. The
// file stays open until the check that its order is what was meant to be measured.
double firstPage(const QString& path, bool stale) {
    std::unique_ptr<Database> db;
    const double us = BenchTable::microseconds([&] {
        db = std::make_unique<Database>(path, CatalogueTable::shape());
        RecordSet set(*db, Selections::all.first().second);
        if (!set.AtEnd())
            set.FieldValue(CatalogueTable::Artist);
    });
    const bool ownOrder = countIn(*db, QStringLiteral("temp.AudioOrder")) >= 0;
    if (!db->isReadOnly() || ownOrder != stale)
        qFatal("%s did not open as meant: read-only %d, own order %d", qPrintable(path),
               int(db->isReadOnly()), int(ownOrder));
    return us;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir work(QFileInfo(source).absolutePath() + QStringLiteral("/../stale-XXXXXX"));
    const QString upToDate = work.filePath(QStringLiteral("up-to-date.mdb"));
    const QString stale = work.filePath(QStringLiteral("stale.mdb"));
    if (!QFile::copy(source, upToDate) || !QFile::copy(source, stale))
        qFatal("cannot copy %s", qPrintable(source));
    addRowElsewhere(stale);
    readOnly(upToDate);
    readOnly(stale);
    std::vector<double> ours, baseline;
    for (int run = 0; run < Runs; ++run) {
        baseline.push_back(firstPage(upToDate, false));
        ours.push_back(firstPage(stale, true));
    }
    BenchTable::row(QStringLiteral("%1: read-only catalogue with a row added elsewhere, opened "
                                   "to first page, vs one up to date")
                        .arg(label),
                    BenchTable::median(ours) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 1.5);
    return 0;
}
