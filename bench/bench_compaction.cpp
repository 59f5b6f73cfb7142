// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "maintenance/CompactionSequence.h"
#include "maintenance/DiskFileOperations.h"
#include "state/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

// bench_compaction LABEL CATALOGUE: Compact File's whole file sequence on the catalogue
// (compaction, flushing, checking, backup and renames) against SQLite's own VACUUM INTO of the
// same file with the copy flushed to disk, in turn, each on a fresh copy in a folder beside it.
namespace {

// Times two ways of compacting one catalogue and prints a single row comparing their medians. The
// runs alternate between the two, and each starts from a new copy of the source, so neither works
// on a file the other has changed. A copy, compaction or flush that fails ends the program through
// qFatal, so no row comes from an incomplete series.
constexpr int Runs = 5;

void freshCopy(const QString& source, const QString& target) {
    // QFile::copy does not overwrite, so the copy from the step before must be removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        qFatal("cannot copy %s to %s", qPrintable(source), qPrintable(target));
}

double ours(const QString& folder) {
    DiskFileOperations disk;
    // Declared outside the timed call so that the outcome can be checked after the clock has
    // stopped.
    CompactionSequence::Result result;
    const double us =
        BenchTable::microseconds([&] { result = CompactionSequence(folder + u'/', disk).run(); });
    if (!result.compacted)
        qFatal("compaction failed: %s", qPrintable(result.failure));
    return us;
}

double sqliteVacuumInto(const QString& catalogue, const QString& target) {
    // VACUUM INTO fails on a target that already has content.
    QFile::remove(target);
    const double us = BenchTable::microseconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("VACUUM INTO failed: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
        // Still inside the timed call, so the baseline also pays for reaching the disk. fsync
        // flushes the file's data whichever descriptor wrote it, so one opened for reading will
        // do.
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0)
            qFatal("cannot flush %s", qPrintable(target));
        ::close(fd);
    });
    QFile::remove(target);
    return us;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    // For /data/large/a.mdb the folder is created in /data, next to large; it is removed with its
    // contents when work goes out of scope.
    QTemporaryDir work(QFileInfo(source).absolutePath() + QStringLiteral("/../compaction-XXXXXX"));
    const QString catalogue = work.filePath(ProgramFiles::CatalogueName);
    std::vector<double> sequence;
    std::vector<double> baseline;
    for (int run = 0; run < Runs; ++run) {
        freshCopy(source, catalogue);
        baseline.push_back(
            sqliteVacuumInto(catalogue, work.filePath(QStringLiteral("vacuum.mdb"))));
        freshCopy(source, catalogue);
        sequence.push_back(ours(work.path()));
    }
    // Both medians go from microseconds to milliseconds, which leaves the ratio unchanged. 105 ms
    // against 100 ms gives 1.05 and meets the target of 1.1; 115 ms does not.
    BenchTable::row(QStringLiteral("%1: Compact File, files durable and checked").arg(label),
                    BenchTable::median(sequence) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 1.1);
    return 0;
}
