// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "platform/database/Database.h"
#include "platform/database/ReportConnections.h"
#include "platform/database/Selection.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrderSql.h"
#include "platform/desktop/QtPrompts.h"
#include "records/CatalogueTable.h"
#include "reporting/ReportFormula.h"
#include "reporting/engine/ReportControl.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/preview/QtReportOutput.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPageWidget.h"
#include "reporting/preview/ReportPainter.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "reporting/preview/ReportPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <map>

// bench_report CACHE [SIZE...]: the delivered report template over the catalogues in CACHE/10k,
// CACHE/100k and CACHE/1M, and in CACHE/SIZE of each larger size named (10M). For the current
// artist's report, the whole catalogue's and one category's: the time from Action until the
// preview window has painted its first page, against a bare window that fetches that page's
// rows with the equivalent SQL and paints them with QPainter, each the median of 11 runs after
// an untimed one, and the same time at 1M and larger against 10k, the two sizes timed in turn;
// at 1M and larger, the time
// until the number of pages is known, against SQLite counting the records alone. The PDF of the
// whole report at 100k against a bare QPdfWriter writing the same pages from memory. The peak
// memory of a preview paged to the last page at 1M and larger against 10k.
//
// bench_report CACHE --memory LABEL pdf|preview all|none produces that report over CACHE/LABEL
// and prints its peak resident size in KiB; it runs as a process of its own so that each peak
// is its own.
//
// bench_report CACHE --repeat LABEL REPORT RUNS opens the first preview page of that report
// (current-artist, whole-catalogue or one-category) over CACHE/LABEL RUNS times and prints the
// median of ours and of the bare window: a loop to run under a profiler.
namespace {

// Each first page takes a few milliseconds: enough runs that one slow wake-up does not decide.
constexpr int Runs = 11;
// More rows than one page of the delivered template holds (about 43 detail rows on A4).
constexpr int PageRows = 44;

const QStringList Sizes = {QStringLiteral("10k"), QStringLiteral("100k"), QStringLiteral("1M")};
const QString Small = QStringLiteral("10k");
// The sizes set against 10k, and how much slower than at 10k each may be.
const QList<std::pair<QString, double>> Large = {{QStringLiteral("1M"), 1.5},
                                                 {QStringLiteral("10M"), 1.2}};
const QString NoRecord = QStringLiteral("{Audio.Title} = 'no such title'");
const QString OneCategory = QStringLiteral("Jazz");

QString catalogueIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("korvanel.mdb"));
}

QString templateIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("korvanel.rpt"));
}

// One of the reports measured: its formula and the bare SQL condition that selects the same.
struct Report {
    QString name;
    QString formula;
    QString where;
    QVariantList values;
};

// The statements of the bare baselines read the order table's entries joined with the rows,
// as SQLite runs them for the program's order and criteria.
const TextOrderSql& plainSql() {
    static const TextOrderSql sql(CatalogueTable::shape());
    return sql;
}

// The artist halfway through the catalogue's order, whose records lie mid-index.
QString middleArtist(const QString& folder) {
    Database database(catalogueIn(folder), CatalogueTable::shape());
    SqlStatement count(database.handle(), QStringLiteral("SELECT count(*) FROM Audio"), "count");
    count.step();
    const TextOrderSql& sql = plainSql();
    SqlStatement artist(database.handle(),
                        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1 OFFSET ?")
                            .arg(sql.field(CatalogueTable::Artist), sql.joined(),
                                 sql.compared(CatalogueTable::Artist)),
                        "artist");
    artist.bindAll({count.int64(0) / 2});
    artist.step();
    return artist.value(0).toString();
}

// The conditions as the order table compares them, joined with AND, their values bound.
Report plainReport(const QString& name, const QString& formula,
                   const QList<Selection::Condition>& conditions) {
    Report report{name, formula, QString(), {}};
    QStringList parts;
    for (const Selection::Condition& condition : conditions)
        parts << plainSql().comparison(condition.field, condition.comparison, condition.value,
                                       report.values);
    if (!parts.isEmpty())
        report.where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return report;
}

QList<Report> reportsOf(const QString& folder) {
    const QString artist = middleArtist(folder);
    const QString artistField = CatalogueTable::Artist;
    return {
        plainReport(QStringLiteral("current-artist"), ReportFormula::forCurrentArtist(artist),
                    {{artistField, QStringLiteral(">="), artist},
                     {artistField, QStringLiteral("<"), artist + u'Z'}}),
        plainReport(QStringLiteral("whole-catalogue"), QString(), {}),
        plainReport(QStringLiteral("one-category"), QStringLiteral("{Audio.Category} = 'Jazz'"),
                    {{CatalogueTable::Category, QStringLiteral("="), OneCategory}}),
    };
}

// Finding the middle artist walks half the order, seconds at 10M: once for each folder.
const QList<Report>& reportsFor(const QString& folder) {
    static std::map<QString, QList<Report>> known;
    auto found = known.find(folder);
    if (found == known.end())
        found = known.emplace(folder, reportsOf(folder)).first;
    return found->second;
}

ReportPreviewWindow* previewWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(window))
            return preview;
    }
    return nullptr;
}

// The report of a folder's catalogue as the print dialog sets it up for the preview.
class PreviewRun {
public:
    PreviewRun(const QString& folder, const QString& formula)
        : m_output(m_prompts, m_connections)
        , m_report1(m_output) {
        m_report1.setReportFileName(templateIn(folder));
        m_report1.setDataFiles(0, catalogueIn(folder));
        m_report1.setSelectionFormula(formula);
    }

    // From Action until the preview window is ready as asked; the window stays open.
    double until(const std::function<bool(ReportPreviewWindow&)>& ready) {
        return BenchTable::microseconds([&] {
            m_report1.setAction(ReportControl::RunReport);
            while (!ready(*previewWindow()))
                QApplication::processEvents();
        });
    }

private:
    QtPrompts m_prompts;
    ReportConnections m_connections;
    QtReportOutput m_output;
    ReportControl m_report1;
};

// From Action until the preview window has painted its first page; with toLast, the window
// then goes to the last page and learns the number of pages, for the memory it needs.
double firstPreviewPage(const QString& folder, const QString& formula, bool toLast = false) {
    PreviewRun run(folder, formula);
    const double us = run.until(
        [](ReportPreviewWindow& window) { return window.preview()->page()->paintedPage() == 1; });
    ReportPreviewWindow* window = previewWindow();
    if (toLast) {
        window->findChild<QAction*>(QStringLiteral("go-last"))->trigger();
        window->repaint();
        while (window->pageCount() == 0)
            QApplication::processEvents();
    }
    delete window;
    return us;
}

// A window that paints rows of texts in the delivered template's fonts, nothing more.
class BarePage : public QWidget {
public:
    std::vector<QStringList> rows;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(10);
        painter.setFont(font);
        double y = 40;
        for (const QStringList& row : rows) {
            double x = 20;
            for (const QString& text : row) {
                painter.drawText(QPointF(x, y), text);
                x += 180;
            }
            y += 14;
        }
        painted = true;
    }
};

// One page of the report's rows in the order shown, through the order table.
QString pageSql(const Report& report) {
    const TextOrderSql& sql = plainSql();
    QStringList fields;
    for (const QString& field : CatalogueTable::shape().fields)
        fields << sql.field(field);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4, %5 LIMIT %6")
        .arg(fields.join(QStringLiteral(", ")), sql.joined(), report.where,
             sql.compared(CatalogueTable::Artist), sql.compared(CatalogueTable::Title))
        .arg(PageRows);
}

// What the first page costs at the least: open the catalogue, fetch one page of rows with the
// equivalent SQL, show a window and paint them.
double bareFirstPage(const QString& folder, const Report& report) {
    return BenchTable::microseconds([&] {
        BarePage page;
        {
            Database database(catalogueIn(folder), CatalogueTable::shape());
            SqlStatement rows(database.handle(), pageSql(report), "page");
            rows.bindAll(report.values);
            while (rows.step()) {
                QStringList texts;
                for (int i = 0; i < 6; ++i)
                    texts << rows.value(i).toString();
                page.rows.push_back(texts);
            }
        }
        page.resize(800, 600);
        page.show();
        while (!page.painted)
            QApplication::processEvents();
    });
}

// The report's pages as texts and places, kept in memory for the bare writer only.
std::vector<ReportPage> capturedPages(const ReportEngine& report) {
    std::vector<ReportPage> pages;
    report.run([&](const ReportPage& page) { pages.push_back(page); });
    return pages;
}

// What QPdfWriter alone costs for the same output: the same texts in the same fonts at the
// same places, read from memory, with no catalogue, formula or layout behind them.
double barePdfWriter(const ReportTemplate& layout, const std::vector<ReportPage>& pages,
                     const QString& path) {
    return BenchTable::microseconds([&] {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        ReportPainter::setUpDevice(writer, layout);
        QPainter painter(&writer);
        const double dots = writer.logicalDpiX() / 25.4;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            for (const ReportPage::Text& text : pages[i].texts) {
                QFont font(text.font.family);
                font.setPointSizeF(text.font.points);
                font.setBold(text.font.bold);
                painter.setFont(font);
                painter.drawText(QPointF(text.box.left() * dots, text.box.bottom() * dots),
                                 text.text);
            }
            for (const QLineF& rule : pages[i].rules)
                painter.drawLine(QLineF(rule.p1() * dots, rule.p2() * dots));
        }
        painter.end();
    });
}

// The peak resident size of this program since it started; unlike getrusage's figure it is
// not inherited from the process that started it.
long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

long measuredPeak(const QString& cache, const QString& label, const QString& output,
                  const QString& records) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {cache, QStringLiteral("--memory"), label, output, records});
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed().toLong();
}

void memoryRow(const QString& metric, long measured, long baseline, const QString& baselineName) {
    const double ratio = double(measured) / double(baseline);
    std::printf("%s\t%ld KiB\t%ld KiB (%s)\t%.2fx\t<= 1.5x\t%s\n", qPrintable(metric), measured,
                baseline, qPrintable(baselineName), ratio, ratio <= 1.5 ? "met" : "NOT MET");
    std::fflush(stdout);
}

int memoryRun(const QString& folder, const QString& output, const QString& records) {
    const QString formula = records == QStringLiteral("all") ? QString() : NoRecord;
    if (output == QStringLiteral("preview")) {
        firstPreviewPage(folder, formula, true);
    } else {
        QTemporaryDir work;
        ReportPrinter::writePdf(ReportEngine(templateIn(folder), catalogueIn(folder), formula),
                                work.filePath(QStringLiteral("report.pdf")));
    }
    std::printf("%ld\n", peakKiB());
    return 0;
}

// From Action until the preview window knows the number of pages, which the count query
// learns while the first page is on screen.
double pageCountKnown(const QString& folder, const QString& formula) {
    PreviewRun run(folder, formula);
    const double us =
        run.until([](ReportPreviewWindow& window) { return window.pageCount() != 0; });
    delete previewWindow();
    return us;
}

// What counting the same records costs SQLite alone.
double bareCount(const QString& folder, const Report& report) {
    return BenchTable::microseconds([&] {
        Database database(catalogueIn(folder), CatalogueTable::shape());
        // With criteria, the entries alone hold what they test; without, the rows alone count.
        const QString from =
            report.where.isEmpty() ? plainSql().rowsAlone() : plainSql().entriesAlone();
        SqlStatement count(database.handle(),
                           QStringLiteral("SELECT count(*) FROM %1%2").arg(from, report.where),
                           "count");
        count.bindAll(report.values);
        count.step();
    });
}

void pageCountRows(const QString& cache, const QString& size) {
    const QString folder = QDir(cache).filePath(size);
    for (const Report& report : reportsFor(folder)) {
        std::vector<double> times, bare;
        for (int run = 0; run < 3; ++run) {
            times.push_back(pageCountKnown(folder, report.formula));
            bare.push_back(bareCount(folder, report));
        }
        BenchTable::row(
            QStringLiteral("%1 report at %2: number of pages known (\"of ?\" until then)")
                .arg(report.name, size),
            BenchTable::median(times) / 1000.0, QStringLiteral("ms"),
            BenchTable::median(bare) / 1000.0, 0);
    }
}

// Each report's first page at the large size against the same at 10k, the two timed in turn so
// that a shared machine's load, which changes from minute to minute, falls on both alike.
void againstSmallRows(const QString& cache, const QString& large, double target) {
    const QString smallFolder = QDir(cache).filePath(Small);
    const QString largeFolder = QDir(cache).filePath(large);
    const QList<Report>& small = reportsFor(smallFolder);
    const QList<Report>& big = reportsFor(largeFolder);
    for (qsizetype i = 0; i < small.size(); ++i) {
        std::vector<double> smallTimes, largeTimes;
        for (int run = 0; run < Runs; ++run) {
            smallTimes.push_back(firstPreviewPage(smallFolder, small.at(i).formula));
            largeTimes.push_back(firstPreviewPage(largeFolder, big.at(i).formula));
        }
        BenchTable::row(QStringLiteral("%1 report: first preview page at %2 against %3")
                            .arg(small.at(i).name, large, Small),
                        BenchTable::median(largeTimes) / 1000.0, QStringLiteral("ms"),
                        BenchTable::median(smallTimes) / 1000.0, target);
    }
}

void firstPageRows(const QString& cache, const QStringList& sizes) {
    for (const QString& size : sizes) {
        const QString folder = QDir(cache).filePath(size);
        for (const Report& report : reportsFor(folder)) {
            // Untimed, the first of each: the process's first window loads fonts, icons and
            // the style, and the first reader of a file finds it on the disk.
            firstPreviewPage(folder, report.formula);
            bareFirstPage(folder, report);
            std::vector<double> times, bare;
            for (int run = 0; run < Runs; ++run) {
                times.push_back(firstPreviewPage(folder, report.formula));
                bare.push_back(bareFirstPage(folder, report));
            }
            BenchTable::row(
                QStringLiteral("%1 report at %2: first preview page").arg(report.name, size),
                BenchTable::median(times) / 1000.0, QStringLiteral("ms"),
                BenchTable::median(bare) / 1000.0, 2.0);
        }
    }
    for (const auto& [large, target] : Large) {
        if (sizes.contains(large))
            againstSmallRows(cache, large, target);
    }
}

void pdfRow(const QString& cache) {
    const QString folder = QDir(cache).filePath(QStringLiteral("100k"));
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("report.pdf"));
    const ReportEngine report(templateIn(folder), catalogueIn(folder), QString());
    const std::vector<ReportPage> pages = capturedPages(report);
    std::vector<double> ours, bare;
    int pageCount = 0;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(
            BenchTable::microseconds([&] { pageCount = ReportPrinter::writePdf(report, pdf); }));
        bare.push_back(barePdfWriter(report.layout(), pages, pdf));
    }
    const double oursSeconds = BenchTable::median(ours) / 1e6;
    const double bareSeconds = BenchTable::median(bare) / 1e6;
    // At least half the bare writer's pages per second: at most twice its time.
    BenchTable::row(QStringLiteral("100k report: PDF of %1 pages at %2 pages/s (bare QPdfWriter "
                                   "%3 pages/s, >= 0.5x)")
                        .arg(pageCount)
                        .arg(pageCount / oursSeconds, 0, 'f', 0)
                        .arg(pageCount / bareSeconds, 0, 'f', 0),
                    oursSeconds * 1000.0, QStringLiteral("ms"), bareSeconds * 1000.0, 2.0);
}

int repeatRun(const QString& folder, const QString& name, int runs) {
    for (const Report& report : reportsFor(folder)) {
        if (report.name != name)
            continue;
        std::vector<double> times, bare;
        for (int run = 0; run < runs; ++run) {
            times.push_back(firstPreviewPage(folder, report.formula));
            bare.push_back(bareFirstPage(folder, report));
        }
        std::printf("%s\t%.3f ms\t%.3f ms\n", qPrintable(name), BenchTable::median(times) / 1000.0,
                    BenchTable::median(bare) / 1000.0);
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString cache = QString::fromLocal8Bit(argv[1]);
    if (argc == 6 && QByteArray(argv[2]) == "--memory")
        return memoryRun(QDir(cache).filePath(QString::fromLocal8Bit(argv[3])),
                         QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    if (argc == 6 && QByteArray(argv[2]) == "--repeat")
        return repeatRun(QDir(cache).filePath(QString::fromLocal8Bit(argv[3])),
                         QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]).toInt());

    QStringList sizes = Sizes;
    for (int i = 2; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]);
    firstPageRows(cache, sizes);
    for (const auto& [large, target] : Large) {
        if (sizes.contains(large))
            pageCountRows(cache, large);
    }
    pdfRow(cache);
    const QString all = QStringLiteral("all");
    const QString none = QStringLiteral("none");
    const QString hundred = QStringLiteral("100k");
    const long pdfAll = measuredPeak(cache, hundred, QStringLiteral("pdf"), all);
    const long pdfNone = measuredPeak(cache, hundred, QStringLiteral("pdf"), none);
    memoryRow(QStringLiteral("100k report: peak memory, PDF"), pdfAll, pdfNone,
              QStringLiteral("no record"));
    const long previewSmall = measuredPeak(cache, Small, QStringLiteral("preview"), all);
    for (const auto& [large, target] : Large) {
        if (!sizes.contains(large))
            continue;
        memoryRow(
            QStringLiteral("report: peak memory, preview paged to the last page at %1").arg(large),
            measuredPeak(cache, large, QStringLiteral("preview"), all), previewSmall, Small);
    }
    return 0;
}
