// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "CsvWriter.h"
#include "platform/database/Database.h"
#include "platform/database/TextOrderSql.h"
#include "records/CatalogueTable.h"
#include "support/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

// bench_tool CACHE TOOL SQLITE3: korvanel-tool's import of the 1,000,000 records of the
// benchmark catalogue as CSV against the sqlite3 shell's .import of the same file into the
// same schema, whose triggers note every row for the order table, its export against sqlite3 -csv
// of the same SELECT, and the peak memory of both commands at 1,000,000 records against 10,000;
// the import of 10,000,000 records too where the cache holds a catalogue of them (10M).
// Each command runs as the user runs it, as a process of its own.
namespace {

// Turns the cache's catalogues into CSV files once, then runs the tool and the shell in turn on
// the same data and prints one row for each comparison. Every timed command goes through measured,
// which ends the benchmark if the command fails, so that no failed run enters a median. Imports
// write into folders that emptyFolder makes anew under a temporary directory, while exports and
// searches read the cache's own catalogues in place. Times are kept in microseconds and divided by
// 1000 for the rows. The peak memory of the 1M imports is kept for two later rows, against 10k and
// 10M records.
constexpr int Runs = 5;

// The same SELECT as the export: the main window's order, the order table's entries joined
// with their rows, Yes/No written out.
QString exportSelect() {
    const TextOrderSql sql(CatalogueTable::shape());
    QStringList columns;
    for (const QString& text :
         {CatalogueTable::Artist, CatalogueTable::Title, CatalogueTable::Category})
        columns << sql.field(text);
    // A flag that is zero or NULL falls to ELSE and is written as No. The AS gives the column its
    // plain name back, which -header would otherwise print as the whole CASE expression.
    for (const QString& flag : {CatalogueTable::CD, CatalogueTable::LP, CatalogueTable::Cassette})
        columns << QStringLiteral("CASE WHEN %1 THEN 'Yes' ELSE 'No' END AS %2")
                       .arg(sql.field(flag), flag);
    // The third key settles the order of rows whose artist and title compare equal, so that the
    // sequence does not depend on how SQLite happens to visit them.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4, %5")
        .arg(columns.join(QStringLiteral(", ")), sql.joined(), sql.compared(CatalogueTable::Artist),
             sql.compared(CatalogueTable::Title), sql.record());
}

// The C linkage makes this the process's own environment array although it is declared inside a
// namespace. measured passes it on, so that a command sees the same variables as the benchmark.
extern "C" char** environ;

// What one command cost: the time from its spawn until it was reaped, in microseconds, and its
// largest resident memory in KiB, the unit in which Linux reports ru_maxrss.
struct Run {
    double us = 0;
    long peakKiB = 0;
};

// Runs the program to its end with standard output into outputFile (or /dev/null). Standard
// error goes to /dev/null: a warning the shell's .import writes for a row is no part of an
// import's work.
Run measured(const QString& program, const QStringList& arguments,
             const QString& outputFile = QStringLiteral("/dev/null")) {
    // All strings must be in bytes before the first pointer is taken below: a later push_back
    // could move the arrays and leave argv pointing at freed memory. A search with four arguments
    // gives five strings, the program first, and a null pointer as the sixth entry of argv, where
    // the child stops reading.
    std::vector<QByteArray> bytes = {QFile::encodeName(program)};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC lets run after run write to the same output file without a longer earlier result
    // showing through at its end.
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(outputFile).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    int status = 0;
    rusage usage{};
    run.us = BenchTable::microseconds([&] {
        pid_t pid = 0;
        // posix_spawn takes the program as a path and does not search PATH, so TOOL and SQLITE3
        // have to be given as paths.
        if (posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0)
            qFatal("cannot start %s", argv.front());
        // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
        // largest peak of all children reaped so far, and a small import measured after a large
        // one would show the large one's memory.
        wait4(pid, &status, 0, &usage);
    });
    posix_spawn_file_actions_destroy(&actions);
    // A command killed by a signal has no exit status, so WIFEXITED is asked first; a non-zero
    // status counts as failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s %s failed (run it again to see its messages)", argv.front(), argv.at(1));
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// The records of a benchmark catalogue in the tool's CSV form, in the order they were
// entered, written once into the cache.
QString csvOf(const QString& catalogue, const QString& target) {
    // A file already there is taken as it is, without a look at the catalogue. After a catalogue
    // is made anew its CSV has to be deleted by hand.
    if (QFile::exists(target))
        return target;
    // The rows go to a .part file that gets the target's name only once it is complete. A run
    // broken off half-way leaves just the .part, which the next one truncates, and never a short
    // CSV that the check above would accept.
    QFile out(target + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(out.fileName()));
    CsvWriter writer(out);
    writer.writeRow(QStringList{"Artist", "Title", "Category", "CD", "LP", "Cassette"});
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Artist, Title, Category, CD, LP, Cassette FROM Audio ORDER BY rowid",
                       -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        QList<QByteArray> fields;
        // QByteArray copies the bytes, which it must: SQLite's pointer is good only until the next
        // step or the finalize.
        for (int i = 0; i < 3; ++i)
            fields << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(rows, i)),
                                 sqlite3_column_bytes(rows, i));
        for (int i = 3; i < 6; ++i)
            fields << (sqlite3_column_int(rows, i) ? QByteArray("Yes") : QByteArray("No"));
        writer.writeRow(fields);
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // The writer is flushed before the file beneath it, so that what it still holds reaches the
    // file and a full disk is noticed before the rename.
    if (!writer.flush() || !out.flush())
        qFatal("cannot write %s", qPrintable(out.fileName()));
    out.close();
    QFile::rename(out.fileName(), target);
    return target;
}

// A program folder with the delivered INI file and an empty catalogue.
QString emptyFolder(const QTemporaryDir& work, const QString& name, const QString& cache) {
    const QString folder = work.filePath(name);
    // The same name comes back in each run. Without the removal an import would start on the
    // records of the run before, and QFile::copy, which does not overwrite, would leave the old
    // INI file.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::copy(QDir(cache).filePath(QStringLiteral("1M/KORVANEL.INI")),
                folder + QStringLiteral("/KORVANEL.INI"));
    Database::createCatalogue(folder + QStringLiteral("/korvanel.mdb"),
                              ProgramFolder::deliveredSchema());
    return folder;
}

// Counts the rows of Audio over a read-only connection of its own, outside the timed part, once
// the importing process has ended.
qint64 records(const QString& catalogue) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Audio", -1, &count, nullptr);
    sqlite3_step(count);
    const qint64 result = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return result;
}

// The figures of one import file: times in microseconds, one entry a run, for the tool skipping
// duplicates, the tool keeping them and the shell. The peak is the largest of the runs that skip
// duplicates; those that keep them do not count towards it.
struct Imports {
    std::vector<double> ours;
    std::vector<double> keeping;
    std::vector<double> shell;
    long peakKiB = 0;
};

// Each run does three imports of the same CSV, each into its own fresh folder, and takes them in
// turn, so that a slow spell of the machine is spread over the three series. Five runs make
// fifteen imports.
Imports importFigures(const QString& cache, const QTemporaryDir& work, const QString& tool,
                      const QString& shell, const QString& csv, int runs = Runs) {
    Imports imports;
    for (int run = 0; run < runs; ++run) {
        const QString baseline = emptyFolder(work, QStringLiteral("shell"), cache);
        // Audio already exists in the new catalogue, so .import would take the CSV's header for a
        // record; --skip 1 passes over it.
        imports.shell.push_back(
            measured(shell, {baseline + QStringLiteral("/korvanel.mdb"),
                             QStringLiteral(".import --csv --skip 1 %1 Audio").arg(csv)})
                .us);
        const QString folder = emptyFolder(work, QStringLiteral("tool"), cache);
        const Run ours = measured(tool, {"--folder", folder, "import", csv});
        imports.ours.push_back(ours.us);
        imports.peakKiB = std::max(imports.peakKiB, ours.peakKiB);
        const QString keeping = emptyFolder(work, QStringLiteral("keeping"), cache);
        imports.keeping.push_back(
            measured(tool, {"--folder", keeping, "import", "--keep-duplicates", csv}).us);
        // Only the import that keeps duplicates must match the shell's count, since the default
        // one may rightly hold fewer records. A difference would mean that the two times are for
        // different work.
        if (records(keeping + QStringLiteral("/korvanel.mdb")) !=
            records(baseline + QStringLiteral("/korvanel.mdb")))
            qFatal("the import and the shell's .import hold different numbers of records");
    }
    return imports;
}

// Sets both of the tool's imports against the same shell median: 1,850,000 microseconds there
// become 1850 ms in either row.
void importRows(const QString& label, const Imports& imports) {
    const double shellImport = BenchTable::median(imports.shell) / 1000.0;
    BenchTable::row(
        QStringLiteral("%1: import CSV, duplicates skipped, vs sqlite3 .import").arg(label),
        BenchTable::median(imports.ours) / 1000.0, QStringLiteral("ms"), shellImport, 1.5);
    BenchTable::row(
        QStringLiteral("%1: import CSV --keep-duplicates vs sqlite3 .import").arg(label),
        BenchTable::median(imports.keeping) / 1000.0, QStringLiteral("ms"), shellImport, 1.5);
}

// Ten million rows, where the cache holds such a catalogue: once, as each run takes minutes.
void tenMillionFigures(const QString& cache, const QTemporaryDir& work, const QString& tool,
                       const QString& shell, long millionKiB) {
    const QString catalogue = QDir(cache).filePath(QStringLiteral("10M/korvanel.mdb"));
    if (!QFile::exists(catalogue))
        return;
    const QString csv =
        csvOf(catalogue, QDir(cache).filePath(QStringLiteral("tool/import-10M.csv")));
    // With one run the median is that run's own time, and the peak is that of a single import.
    const Imports imports = importFigures(cache, work, tool, shell, csv, 1);
    importRows(QStringLiteral("10M"), imports);
    BenchTable::row(QStringLiteral("import peak memory, 10M rows vs 1M rows"),
                    double(imports.peakKiB), QStringLiteral("KiB"), double(millionKiB), 1.2);
}

// A search matches case and accents away, which LIKE cannot; the baseline is SQLite scanning
// the same two fields for the plain text, what a user would otherwise run.
void searchFigures(const QString& tool, const QString& shell, const QString& large,
                   const QString& out) {
    std::vector<double> ours;
    std::vector<double> baseline;
    for (int run = 0; run < Runs; ++run) {
        // Both commands write their matches to the same file, which is not compared: LIKE ignores
        // case for ASCII letters but does not find Björk by bjork, so the two results may differ.
        baseline.push_back(measured(shell,
                                    {large + QStringLiteral("/korvanel.mdb"),
                                     QStringLiteral("SELECT Artist, Title FROM Audio WHERE Artist "
                                                    "LIKE '%bjork%' OR Title LIKE '%bjork%'")},
                                    out)
                               .us);
        ours.push_back(measured(tool, {"--folder", large, "search", "bjork"}, out).us);
    }
    BenchTable::row(QStringLiteral("1M: search for a text in artist or title vs sqlite3 LIKE"),
                    BenchTable::median(ours) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 3.0);
}

} // namespace

// The cache must hold the 1M and 10k catalogues; 10M is optional. The 1M imports have to come
// before the 10M ones, which are set against their peak memory.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString cache = QString::fromLocal8Bit(argv[1]);
    const QString tool = QString::fromLocal8Bit(argv[2]);
    const QString shell = QString::fromLocal8Bit(argv[3]);
    // QTemporaryDir does not create missing parent folders, and csvOf writes into this one as
    // well. The temporary directory goes, with the catalogues in it, when main returns.
    QDir().mkpath(QDir(cache).filePath(QStringLiteral("tool")));
    QTemporaryDir work(QDir(cache).filePath(QStringLiteral("tool/run-XXXXXX")));
    const QString large = QDir(cache).filePath(QStringLiteral("1M"));
    const QString small = QDir(cache).filePath(QStringLiteral("10k"));
    const QString largeCsv = csvOf(large + QStringLiteral("/korvanel.mdb"),
                                   QDir(cache).filePath(QStringLiteral("tool/import-1M.csv")));
    const QString smallCsv = csvOf(small + QStringLiteral("/korvanel.mdb"),
                                   QDir(cache).filePath(QStringLiteral("tool/import-10k.csv")));

    const Imports imports = importFigures(cache, work, tool, shell, largeCsv);
    importRows(QStringLiteral("1M"), imports);
    const QString smallFolder = emptyFolder(work, QStringLiteral("small"), cache);
    const long smallImportKiB =
        measured(tool, {"--folder", smallFolder, "import", smallCsv}).peakKiB;
    BenchTable::row(QStringLiteral("import peak memory, 1M rows vs 10k rows"),
                    double(imports.peakKiB), QStringLiteral("KiB"), double(smallImportKiB), 1.5);
    tenMillionFigures(cache, work, tool, shell, imports.peakKiB);

    std::vector<double> ours;
    std::vector<double> baseline;
    long largeExportKiB = 0;
    const QString out = work.filePath(QStringLiteral("export.csv"));
    for (int run = 0; run < Runs; ++run) {
        // The shell prints its rows, so its standard output is sent to the file; the tool below is
        // handed the same path as an argument instead. The SELECT is built before measured is
        // entered and is not part of the time.
        baseline.push_back(
            measured(shell,
                     {"-csv", "-header", large + QStringLiteral("/korvanel.mdb"), exportSelect()},
                     out)
                .us);
        const Run export_ = measured(tool, {"--folder", large, "export", out});
        ours.push_back(export_.us);
        largeExportKiB = std::max(largeExportKiB, export_.peakKiB);
    }
    BenchTable::row(QStringLiteral("1M: export CSV vs sqlite3 -csv of the same SELECT"),
                    BenchTable::median(ours) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 1.5);
    // One run is enough for the small side, as only its memory is used and not its time.
    const long smallExportKiB = measured(tool, {"--folder", small, "export", out}).peakKiB;
    BenchTable::row(QStringLiteral("export peak memory, 1M records vs 10k records"),
                    double(largeExportKiB), QStringLiteral("KiB"), double(smallExportKiB), 1.5);
    searchFigures(tool, shell, large, out);
    return 0;
}
