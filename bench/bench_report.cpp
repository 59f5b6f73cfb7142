#include "BenchTable.h"
#include "platform/desktop/QtPrompts.h"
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
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

// bench_report CACHE: the delivered report template over the 100,000-record catalogue in
// CACHE/100k. The time until the preview window has painted its first page, for the delivered
// template (which prints the number of pages, so the catalogue is read once to count them
// first) and for one that does not, against a bare QPdfWriter writing the first page's texts;
// the PDF output against a bare QPdfWriter writing every page; and the peak memory of the PDF
// and of the preview paged to the last page, against a report of no record and the PDF.
//
// bench_report CACHE --memory pdf|preview all|none produces that report and prints its peak
// resident size in KiB; it runs as a process of its own so that each peak is its own.
namespace {

constexpr int Runs = 3;

const QString NoRecord = QStringLiteral("{Audio.Title} = 'no such title'");

QString folderOf(const QString& cache) {
    return QDir(cache).filePath(QStringLiteral("100k"));
}

std::unique_ptr<ReportEngine> engine(const QString& folder, const QString& formula = {}) {
    return std::make_unique<ReportEngine>(QDir(folder).filePath(QStringLiteral("korvanel.rpt")),
                                          QDir(folder).filePath(QStringLiteral("korvanel.mdb")),
                                          formula);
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
                     const QString& path, size_t pageCount) {
    return BenchTable::microseconds([&] {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        ReportPainter::setUpDevice(writer, layout);
        QPainter painter(&writer);
        const double dots = writer.logicalDpiX() / 25.4;
        for (size_t i = 0; i < std::min(pageCount, pages.size()); ++i) {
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

ReportPreviewWindow* previewWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(window))
            return preview;
    }
    return nullptr;
}

// The delivered template without the number of pages in its page footer.
QString templateWithoutPageCount(const QString& folder, const QTemporaryDir& work) {
    QFile delivered(QDir(folder).filePath(QStringLiteral("korvanel.rpt")));
    delivered.open(QIODevice::ReadOnly);
    QString layout = QString::fromUtf8(delivered.readAll());
    layout.replace(QStringLiteral("Page {PageNumber} of {PageCount}"),
                   QStringLiteral("Page {PageNumber}"));
    const QString path = work.filePath(QStringLiteral("no-page-count.rpt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(layout.toUtf8());
    return path;
}

// From Action until the preview window has painted its first page; with toLast, the window
// then goes to the last page and learns the number of pages, for the memory it needs.
double firstPreviewPage(const QString& folder, const QString& templateFile,
                        const QString& formula = {}, bool toLast = false) {
    QtPrompts prompts;
    QtReportOutput output(prompts);
    ReportControl report1(output);
    report1.setReportFileName(templateFile);
    report1.setDataFiles(0, QDir(folder).filePath(QStringLiteral("korvanel.mdb")));
    report1.setSelectionFormula(formula);
    // The window paints when the event loop gets to it, between the slices that count pages.
    const double us = BenchTable::microseconds([&] {
        report1.setAction(ReportControl::RunReport);
        while (previewWindow()->preview()->page()->paintedPage() != 1)
            QApplication::processEvents();
    });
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

long measuredPeak(const QString& cache, const QString& output, const QString& records) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {cache, QStringLiteral("--memory"), output, records});
    process.waitForFinished(-1);
    return process.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString cache = QString::fromLocal8Bit(argv[1]);
    const QString folder = folderOf(cache);
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("report.pdf"));

    if (argc == 5 && QByteArray(argv[2]) == "--memory") {
        const QString formula = QByteArray(argv[4]) == "all" ? QString() : NoRecord;
        if (QByteArray(argv[3]) == "preview")
            firstPreviewPage(folder, QDir(folder).filePath(QStringLiteral("korvanel.rpt")), formula,
                             true);
        else
            ReportPrinter::writePdf(*engine(folder, formula), pdf);
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    const auto report = engine(folder);
    const std::vector<ReportPage> pages = capturedPages(*report);
    const QString delivered = QDir(folder).filePath(QStringLiteral("korvanel.rpt"));
    const QString noPageCount = templateWithoutPageCount(folder, work);
    std::vector<double> ours, bare, bareFirst, preview, previewNoCount;
    int pageCount = 0;
    for (int run = 0; run < Runs; ++run) {
        ours.push_back(
            BenchTable::microseconds([&] { pageCount = ReportPrinter::writePdf(*report, pdf); }));
        bare.push_back(barePdfWriter(report->layout(), pages, pdf, pages.size()));
        bareFirst.push_back(barePdfWriter(report->layout(), pages, pdf, 1));
        preview.push_back(firstPreviewPage(folder, delivered));
        previewNoCount.push_back(firstPreviewPage(folder, noPageCount));
    }
    const double oursSeconds = BenchTable::median(ours) / 1e6;
    const double bareSeconds = BenchTable::median(bare) / 1e6;
    const double bareFirstMs = BenchTable::median(bareFirst) / 1000.0;
    BenchTable::row(
        QStringLiteral("100k report: first preview page (of %1, counted first)").arg(pageCount),
        BenchTable::median(preview) / 1000.0, QStringLiteral("ms"), bareFirstMs, 0);
    BenchTable::row(QStringLiteral("100k report: first preview page, template without the count"),
                    BenchTable::median(previewNoCount) / 1000.0, QStringLiteral("ms"), bareFirstMs,
                    0);
    BenchTable::row(QStringLiteral("100k report: PDF at %1 pages/s (bare QPdfWriter %2 pages/s)")
                        .arg(pageCount / oursSeconds, 0, 'f', 0)
                        .arg(pageCount / bareSeconds, 0, 'f', 0),
                    oursSeconds * 1000.0, QStringLiteral("ms"), bareSeconds * 1000.0, 0);
    const long pdfAll = measuredPeak(cache, QStringLiteral("pdf"), QStringLiteral("all"));
    const long pdfNone = measuredPeak(cache, QStringLiteral("pdf"), QStringLiteral("none"));
    const long previewAll = measuredPeak(cache, QStringLiteral("preview"), QStringLiteral("all"));
    const long previewNone = measuredPeak(cache, QStringLiteral("preview"), QStringLiteral("none"));
    const double pdfRatio = double(pdfAll) / double(pdfNone);
    const double previewRatio = double(previewAll) / double(previewNone);
    std::printf("100k report: peak memory, PDF\t%ld KiB\t%ld KiB (no record)\t%.2fx\t<= 1.5x\t%s\n",
                pdfAll, pdfNone, pdfRatio, pdfRatio <= 1.5 ? "met" : "NOT MET");
    std::printf("100k report: peak memory, preview paged to the last page\t%ld KiB\t%ld KiB (no "
                "record)\t%.2fx\t<= 1.5x\t%s\n",
                previewAll, previewNone, previewRatio, previewRatio <= 1.5 ? "met" : "NOT MET");
    std::printf(
        "100k report: peak memory, preview against the PDF\t%ld KiB\t%ld KiB (PDF)\t%.2fx\t-\t-\n",
        previewAll, pdfAll, double(previewAll) / double(pdfAll));
    return 0;
}
