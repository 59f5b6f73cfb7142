// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "FileCache.h"
#include "Selections.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <random>
#include <sys/resource.h>

// bench_recordset LABEL CATALOGUE [--memory | --writes-only]: open and move figures for one
// catalogue size; with --memory the peak resident size of a session of opening and moving;
// with --writes-only the figures of saving and deleting, which change the file.
namespace {

using BenchTable::microseconds;

constexpr int Runs = 21;
constexpr int Moves = 2000; // 125 refills of the 16-row window

const QList<std::pair<QString, Selection>>& selections = Selections::all;

// What the data control does to show a first record: open the file, open the set, read it.
double openOurs(const QString& path, const Selection& selection) {
    return microseconds([&] {
        Database db(path, CatalogueTable::shape());
        RecordSet set(db, selection);
        if (!set.AtEnd())
            set.FieldValue(QStringLiteral("Artist"));
    });
}

void openFigures(const QString& label, const QString& path) {
    for (const auto& [name, selection] : selections) {
        const KeysetQueries::Query plain = Selections::sqliteQuery(selection);
        std::vector<double> ours;
        std::vector<double> theirs;
        for (int run = 0; run < Runs; ++run) {
            ours.push_back(openOurs(path, selection));
            theirs.push_back(Selections::sqliteFirstRow(path, plain));
        }
        BenchTable::row(QStringLiteral("%1: open to first record, %2").arg(label, name),
                        BenchTable::median(ours), QStringLiteral("us"), BenchTable::median(theirs),
                        2.0);
    }
}

// The record set alone, without a window: the engine's share of a move.
void moveRow(const QString& label, const QString& move, const std::vector<double>& times) {
    BenchTable::limitRow(
        QStringLiteral("%1: record set %2, p50 of %3").arg(label, move).arg(times.size()),
        BenchTable::percentile(times, 0.5) / 1000.0, QStringLiteral("ms"), 1.0);
    BenchTable::limitRow(
        QStringLiteral("%1: record set %2, p99 of %3").arg(label, move).arg(times.size()),
        BenchTable::percentile(times, 0.99) / 1000.0, QStringLiteral("ms"), 1.0);
}

void moveFigures(const QString& label, const QString& path) {
    Database db(path, CatalogueTable::shape());
    RecordSet set(db, selections.first().second);
    std::vector<double> next, previous, last, bookmark;
    std::vector<qint64> marks;
    for (int i = 0; i < Moves; ++i) {
        marks.push_back(set.Bookmark());
        next.push_back(microseconds([&] { set.MoveToNext(); }));
    }
    set.MoveToLast();
    for (int i = 0; i < Moves; ++i)
        previous.push_back(microseconds([&] { set.MoveToPrevious(); }));
    for (int i = 0; i < Moves; ++i) {
        set.MoveToFirst();
        last.push_back(microseconds([&] { set.MoveToLast(); }));
    }
    std::shuffle(marks.begin(), marks.end(), std::mt19937_64(7));
    for (qint64 mark : marks)
        bookmark.push_back(microseconds([&] { set.SetBookmark(mark); }));
    moveRow(label, QStringLiteral("next"), next);
    moveRow(label, QStringLiteral("previous"), previous);
    moveRow(label, QStringLiteral("last"), last);
    moveRow(label, QStringLiteral("return to a bookmark"), bookmark);
}

// Add + Update of a record and Delete, each until its commit is durable on disk.
void writeFigures(const QString& label, const QString& path) {
    Database db(path, CatalogueTable::shape());
    RecordSet set(db, selections.first().second);
    std::vector<double> add, remove;
    for (int i = 0; i < 30; ++i) {
        add.push_back(microseconds([&] {
            db.BeginTransaction();
            set.BeginNewRecord();
            set.SetFieldValue(QStringLiteral("Artist"), QStringLiteral("Benchmark Artist"));
            set.SetFieldValue(QStringLiteral("Title"), QStringLiteral("Take %1").arg(i));
            set.SetFieldValue(QStringLiteral("Category"), QStringLiteral("Jazz"));
            set.SetFieldValue(QStringLiteral("CD"), true);
            set.SaveRecord();
            db.CommitTransaction();
        }));
        remove.push_back(microseconds([&] { set.DeleteRecord(); }));
    }
    BenchTable::limitRow(QStringLiteral("%1: add + update, durable (median)").arg(label),
                         BenchTable::median(add) / 1000.0, QStringLiteral("ms"), 50);
    BenchTable::limitRow(QStringLiteral("%1: delete, durable (median)").arg(label),
                         BenchTable::median(remove) / 1000.0, QStringLiteral("ms"), 50);
}

// A browsing session: open under every selection, walk, jump to the ends and back.
void session(const QString& path) {
    Database db(path, CatalogueTable::shape());
    for (const auto& selection : selections) {
        RecordSet set(db, selection.second);
        for (int i = 0; i < Moves && !set.AtEnd(); ++i)
            set.MoveToNext();
        set.MoveToLast();
        for (int i = 0; i < Moves && !set.AtEnd(); ++i)
            set.MoveToPrevious();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args.contains(QStringLiteral("--memory"))) {
        session(args.at(2));
        return 0;
    }
    // Writing changes the file: scripts/bench hands this a copy.
    if (args.contains(QStringLiteral("--writes-only"))) {
        writeFigures(args.at(1), args.at(2));
        return 0;
    }
    FileCache::readWhole(args.at(2));
    openFigures(args.at(1), args.at(2));
    moveFigures(args.at(1), args.at(2));
    return 0;
}
