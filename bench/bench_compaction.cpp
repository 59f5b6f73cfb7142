#include "BenchTable.h"
#include "maintenance/CompactionSequence.h"
#include "maintenance/DiskFileOperations.h"
#include "state/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

// bench_compaction CACHE: Compact File's whole file sequence on the 1,000,000-record catalogue
// (compaction, flushing, checking, backup and renames) against SQLite's own VACUUM INTO of the
// same file, in turn, each on a fresh copy in a folder beside the cache.
namespace {

constexpr int Runs = 5;

void freshCopy(const QString& source, const QString& target) {
    QFile::remove(target);
    if (!QFile::copy(source, target))
        qFatal("cannot copy %s to %s", qPrintable(source), qPrintable(target));
}

double ours(const QString& folder) {
    DiskFileOperations disk;
    CompactionSequence::Result result;
    const double us =
        BenchTable::microseconds([&] { result = CompactionSequence(folder + u'/', disk).run(); });
    if (!result.compacted)
        qFatal("compaction failed: %s", qPrintable(result.failure));
    return us;
}

double sqliteVacuumInto(const QString& catalogue, const QString& target) {
    QFile::remove(target);
    const double us = BenchTable::microseconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("VACUUM INTO failed: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
    });
    QFile::remove(target);
    return us;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString cache = QString::fromLocal8Bit(argv[1]);
    const QString source = QDir(cache).filePath(QStringLiteral("1M/korvanel.mdb"));
    QTemporaryDir work(QDir(cache).filePath(QStringLiteral("compaction-XXXXXX")));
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
    BenchTable::row(QStringLiteral("1M: Compact File, files durable and checked"),
                    BenchTable::median(sequence) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 1.2);
    return 0;
}
