// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "Selections.h"
#include "platform/database/Database.h"
#include "platform/database/OrderFill.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

// bench_stale_opening LABEL CATALOGUE: opening a read-only copy of the catalogue to which
// another program has added a row, so that its order is stale and the connection, which may not
// write, places that row beside the file's order, until the first page of the ordered selection
// is read; against the same opening of a read-only copy whose order is up to date. Then the
// program's start-up on writable copies whose order another program left stale, from exec to
// the window painted with its first record (startup_probe, under a real X server), against the
// start on a copy in order; and how long the records then take to be all in order in the
// background, against the same work done at the opening in one transaction. With --fill-only,
// just the last of these, for a quick measure of the background work alone.
namespace {

constexpr int Runs = 5;
constexpr int StartRuns = 11;
// An opening takes under a millisecond, so that one busy moment of the machine moves the
// median of five.
constexpr int PageRuns = 21;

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
    const bool ownOrder = db->readsOrderBeside();
    if (!db->isReadOnly() || ownOrder != stale)
        qFatal("%s did not open as meant: read-only %d, own order %d", qPrintable(path),
               int(db->isReadOnly()), int(ownOrder));
    return us;
}

void execute(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    char* message = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s on %s: %s", qPrintable(sql), qPrintable(path), message);
    sqlite3_close(db);
}

// What other programs leave: rows renumbered behind the triggers' back, as VACUUM does, which
// has the whole order made anew; and many rows written with plain SQL, which need placing.
struct Staleness {
    QString name;
    QString sql;
};

const std::vector<Staleness> stalenesses{
    {QStringLiteral("rows renumbered"),
     QStringLiteral("UPDATE AudioOrderState SET Renumbered = 1")},
    {QStringLiteral("100,000 rows written elsewhere"),
     QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT Artist, "
                    "Title || ' (again)', Category, CD, LP, Cassette FROM Audio LIMIT 100000")},
};

void replaceFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
}

// A program folder beside the catalogue's, its catalogue copied afresh before each run.
QString programFolder(const QTemporaryDir& work, const QString& name, const QString& source) {
    const QString folder = work.filePath(name);
    QDir().mkpath(folder);
    for (const QString& file : {QStringLiteral("KORVANEL.INI"), QStringLiteral("korvanel.rpt")})
        replaceFile(QFileInfo(source).dir().filePath(file), folder + u'/' + file);
    return folder;
}

qint64 monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// From just before exec to the first record painted, as the probe prints it, in milliseconds.
double startOnce(const QString& folder, const QString& catalogue) {
    replaceFile(catalogue, folder + QStringLiteral("/korvanel.mdb"));
    QProcess probe;
    const qint64 started = monotonicNow();
    probe.start(QDir(QCoreApplication::applicationDirPath()).filePath("startup_probe"), {folder});
    probe.waitForFinished(120000);
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        qFatal("startup_probe failed: %s", probe.readAllStandardError().constData());
    return double(probe.readAllStandardOutput().trimmed().toLongLong() - started) / 1e6;
}

// The whole order made in the background, from the start of the fill to its end.
double fillOnce(const QString& path) {
    OrderFill fill(path, CatalogueTable::shape());
    QEventLoop loop;
    QObject::connect(&fill, &OrderFill::finished, &loop, &QEventLoop::quit);
    QObject::connect(&fill, &OrderFill::failed, &loop, [](const QString& description) {
        qFatal("the order could not be made: %s", qPrintable(description));
    });
    QElapsedTimer timer;
    timer.start();
    fill.start();
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

double openOnce(const QString& path) {
    return BenchTable::microseconds([&] { const Database opened(path, CatalogueTable::shape()); }) /
           1000.0;
}

void startRows(const QString& label, const QString& source, const QTemporaryDir& work,
               bool fillOnly) {
    const QString inOrder = programFolder(work, QStringLiteral("in-order"), source);
    const QString stale = programFolder(work, QStringLiteral("stale"), source);
    const QString master = work.filePath(QStringLiteral("stale-master.mdb"));
    const QString copy = work.filePath(QStringLiteral("stale-copy.mdb"));
    for (const Staleness& staleness : stalenesses) {
        replaceFile(source, master);
        execute(master, staleness.sql);
        std::vector<double> ours, baseline, background, atOpening;
        for (int run = 0; run < (fillOnly ? 0 : StartRuns); ++run) {
            baseline.push_back(startOnce(inOrder, source));
            ours.push_back(startOnce(stale, master));
        }
        // A catalogue of millions of records takes minutes a run.
        const int fillRuns = QFileInfo(source).size() > 512LL * 1024 * 1024 ? 1 : Runs;
        for (int run = 0; run < fillRuns; ++run) {
            replaceFile(master, copy);
            background.push_back(fillOnce(copy));
            replaceFile(master, copy);
            atOpening.push_back(openOnce(copy));
        }
        if (!fillOnly)
            BenchTable::row(QStringLiteral("%1: start-up on a catalogue left stale (%2), exec to "
                                           "the window painted with its first record, vs one in "
                                           "order (X server)")
                                .arg(label, staleness.name),
                            BenchTable::median(ours), QStringLiteral("ms"),
                            BenchTable::median(baseline), 1.3);
        BenchTable::row(QStringLiteral("%1: catalogue left stale (%2), records all put in order "
                                       "in the background, vs the same in one transaction at "
                                       "the opening")
                            .arg(label, staleness.name),
                        BenchTable::median(background), QStringLiteral("ms"),
                        BenchTable::median(atOpening), 1.5);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const bool fillOnly = argc > 3 && QByteArray(argv[3]) == "--fill-only";
    QTemporaryDir work(QFileInfo(source).absolutePath() + QStringLiteral("/../stale-XXXXXX"));
    if (fillOnly) {
        startRows(label, source, work, true);
        return 0;
    }
    const QString upToDate = work.filePath(QStringLiteral("up-to-date.mdb"));
    const QString stale = work.filePath(QStringLiteral("stale.mdb"));
    if (!QFile::copy(source, upToDate) || !QFile::copy(source, stale))
        qFatal("cannot copy %s", qPrintable(source));
    addRowElsewhere(stale);
    readOnly(upToDate);
    readOnly(stale);
    std::vector<double> ours, baseline;
    for (int run = 0; run < PageRuns; ++run) {
        baseline.push_back(firstPage(upToDate, false));
        ours.push_back(firstPage(stale, true));
    }
    BenchTable::row(QStringLiteral("%1: read-only catalogue with a row added elsewhere, opened "
                                   "to first page, vs one up to date")
                        .arg(label),
                    BenchTable::median(ours) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 1.5);
    startRows(label, source, work, false);
    return 0;
}
