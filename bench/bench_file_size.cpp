// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "platform/database/Selection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

// bench_file_size LABEL CATALOGUE: the size of the catalogue file against the same records in
// a plain file of table Audio's six fields alone, made in this run from a copy of it: what the
// order table beside the records costs on disk.
namespace {

void execute(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), message);
}

// The copy loses the order table, its notes and triggers; VACUUM INTO writes what is left
// packed, as SQLite would store the six fields alone.
void writePlain(const QString& catalogue, const QString& copy, const QString& plain) {
    if (!QFile::copy(catalogue, copy))
        qFatal("cannot copy %s", qPrintable(catalogue));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        qFatal("cannot open %s", qPrintable(copy));
    execute(db, QStringLiteral("DROP TRIGGER AudioOrderOnInsert; DROP TRIGGER AudioOrderOnUpdate; "
                               "DROP TRIGGER AudioOrderOnDelete; DROP TABLE AudioOrder; DROP "
                               "TABLE AudioOrderStale; DROP TABLE AudioOrderState"));
    execute(db, QStringLiteral("VACUUM INTO %1").arg(Selection::quoted(plain)));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QString catalogue = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir work(QFileInfo(catalogue).absolutePath() + QStringLiteral("/../size-XXXXXX"));
    const QString plain = work.filePath(QStringLiteral("plain.mdb"));
    writePlain(catalogue, work.filePath(QStringLiteral("copy.mdb")), plain);
    constexpr double MiB = 1024.0 * 1024.0;
    BenchTable::row(
        QStringLiteral("%1: catalogue file size against a plain six-field file").arg(label),
        double(QFileInfo(catalogue).size()) / MiB, QStringLiteral("MiB"),
        double(QFileInfo(plain).size()) / MiB, 1.5);
    return 0;
}
