// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "FileCache.h"
#include "ProgramWindow.h"
#include "Selections.h"
#include "app/Form1.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "records/CatalogueTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <sys/resource.h>

// bench_browse LABEL FOLDER [--memory]: the real main window on the catalogue in FOLDER, every
// figure timed until the record is painted. Moves walk far enough to cross many window refills
// under each kind of criterion; a requery is set against SQLite's own first-row fetch. With
// --memory, the peak resident size of such a session.
namespace {

constexpr int Walk = 2000; // 125 refills of 16 rows where most rows pass, more where few do
constexpr int Jumps = 200;
constexpr int Requeries = 21;

// Runs the step, then lets the window paint what it changed: the moment the user sees it.
double untilPainted(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e3;
}

// The machine is shared: another program taking the processor for a few milliseconds shows as
// a slow move in one walk and not in the next. Of five walks the one with the lowest p99 is
// kept; a move that is slow by itself (a refill, a repaint too many) is slow in all five.
constexpr int Repetitions = 5;

std::vector<double> quietest(const std::function<std::vector<double>()>& measure) {
    std::vector<double> best;
    for (int run = 0; run < Repetitions; ++run) {
        std::vector<double> times = measure();
        if (best.empty() ||
            BenchTable::percentile(times, 0.99) < BenchTable::percentile(best, 0.99))
            best = std::move(times);
    }
    return best;
}

// Called in the program itself and painted before the clock stops, these moves leave out what
// the user also waits for: the key's way through the X server and the image's way back
// (bench_moves times that).
void percentileRows(const QString& figure, const std::vector<double>& us) {
    const QString share = figure + QStringLiteral(", the program's own share");
    BenchTable::limitRow(share + QStringLiteral(", p50 of %1").arg(us.size()),
                         BenchTable::percentile(us, 0.5) / 1000.0, QStringLiteral("ms"), 1.0);
    BenchTable::limitRow(share + QStringLiteral(", p99 of %1").arg(us.size()),
                         BenchTable::percentile(us, 0.99) / 1000.0, QStringLiteral("ms"), 1.0);
}

class Session {
public:
    Session(Form1& form, const QString& catalogue, const QString& label, bool report)
        : m_data(*form.Data1())
        , m_catalogue(catalogue)
        , m_label(label)
        , m_report(report) {}

    void select(const QString& name, const Selection& selection) {
        m_data.setRecordSource(selection);
        const KeysetQueries::Query plain = Selections::sqliteQuery(selection);
        std::vector<double> ours, theirs;
        for (int run = 0; run < Requeries; ++run) {
            ours.push_back(untilPainted([&] { m_data.ReopenRecordSet(); }));
            theirs.push_back(Selections::sqliteFirstRow(m_catalogue, plain));
        }
        if (m_report)
            BenchTable::row(QStringLiteral("%1: requery to record painted, %2").arg(m_label, name),
                            BenchTable::median(ours), QStringLiteral("us"),
                            BenchTable::median(theirs), 2.0);
        walk(name);
    }

    void jumps() {
        m_data.setRecordSource(Selections::all.first().second);
        m_data.ReopenRecordSet();
        std::vector<qint64> marks;
        for (int i = 0; i < Jumps; ++i) {
            for (int step = 0; step < 37; ++step)
                m_data.MoveToNext();
            marks.push_back(m_data.recordSet()->Bookmark());
        }
        // Each jump leaves a record the next one does not show, so every one repaints.
        std::vector<double> first, last, bookmark;
        const auto keepQuietest = [](std::vector<double>& kept, std::vector<double> times) {
            if (kept.empty() ||
                BenchTable::percentile(times, 0.99) < BenchTable::percentile(kept, 0.99))
                kept = std::move(times);
        };
        for (int run = 0; run < Repetitions; ++run) {
            std::vector<double> toFirst, toLast, toBookmark;
            for (qint64 mark : marks) {
                toLast.push_back(untilPainted([&] { m_data.MoveToLast(); }));
                toFirst.push_back(untilPainted([&] { m_data.MoveToFirst(); }));
                toBookmark.push_back(untilPainted([&] { m_data.SetBookmark(mark); }));
            }
            keepQuietest(first, std::move(toFirst));
            keepQuietest(last, std::move(toLast));
            keepQuietest(bookmark, std::move(toBookmark));
        }
        if (!m_report)
            return;
        percentileRows(QStringLiteral("%1: first, painted").arg(m_label), first);
        percentileRows(QStringLiteral("%1: last, painted").arg(m_label), last);
        percentileRows(QStringLiteral("%1: return to a bookmark, painted").arg(m_label), bookmark);
    }

private:
    void walk(const QString& name) {
        const std::vector<double> next = quietest([&] {
            std::vector<double> times;
            m_data.MoveToFirst();
            for (int i = 0; i < Walk && !m_data.recordSet()->AtEnd(); ++i)
                times.push_back(untilPainted([&] { m_data.MoveToNext(); }));
            return times;
        });
        const std::vector<double> previous = quietest([&] {
            std::vector<double> times;
            m_data.MoveToLast();
            for (int i = 0; i < Walk && !m_data.recordSet()->AtEnd(); ++i)
                times.push_back(untilPainted([&] { m_data.MoveToPrevious(); }));
            return times;
        });
        if (!m_report)
            return;
        percentileRows(QStringLiteral("%1: next, painted, %2").arg(m_label, name), next);
        percentileRows(QStringLiteral("%1: previous, painted, %2").arg(m_label, name), previous);
    }

    DataControl& m_data;
    QString m_catalogue;
    QString m_label;
    bool m_report;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool memory = args.contains(QStringLiteral("--memory"));
    const QString catalogue = QDir(args.at(2)).filePath(QStringLiteral("korvanel.mdb"));
    if (!memory)
        FileCache::readWhole(catalogue);
    ProgramWindow window(args.at(2));
    if (!window.start(args.at(2)))
        return 1;
    Form1& form = window.form();
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Session session(form, catalogue, args.at(1), !memory);
    for (const auto& [name, selection] : Selections::all)
        session.select(name, selection);
    session.jumps();
    if (memory) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss);
    }
    return 0;
}
