#include "BenchTable.h"
#include "platform/QtPrompts.h"
#include "platform/QtReportOutput.h"
#include "platform/ReportControl.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPainter.h"
#include "platform/ReportPreviewWindow.h"
#include "platform/ReportPrinter.h"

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
// CACHE/100k. The time to the first preview page (Qt's preview lays out every page before it
// shows one) and the PDF output, each against a bare QPdfWriter writing the same texts at the
// same places in the same run; and the peak memory of the whole report against a report of no
// record, for the PDF and for the preview.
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

// From Action until the preview window has painted its first page.
double firstPreviewPage(const QString& folder, const QString& formula = {}) {
    QtPrompts prompts;
    QtReportOutput output(prompts);
    ReportControl report1(output);
    report1.setReportFileName(QDir(folder).filePath(QStringLiteral("korvanel.rpt")));
    report1.setDataFiles(0, QDir(folder).filePath(QStringLiteral("korvanel.mdb")));
    report1.setSelectionFormula(formula);
    const double us = BenchTable::microseconds([&] {
        report1.setAction(ReportControl::RunReport);
        for (QWidget* window : QApplication::topLevelWidgets())
            window->repaint();
        QApplication::processEvents();
    });
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ReportPreviewWindow*>(window))
            delete window;
    }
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
            firstPreviewPage(folder, formula);
        else
            ReportPrinter::writePdf(*engine(folder, formula), pdf);
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    const auto report = engine(folder);
    const std::vector<ReportPage> pages = capturedPages(*report);
    std::vector<double> ours, bare, preview;
    int pageCount = 0;
    for (int run = 0; run < Runs; ++run) {
        ours.push_back(
            BenchTable::microseconds([&] { pageCount = ReportPrinter::writePdf(*report, pdf); }));
        bare.push_back(barePdfWriter(report->layout(), pages, pdf));
        preview.push_back(firstPreviewPage(folder));
    }
    const double oursSeconds = BenchTable::median(ours) / 1e6;
    const double bareSeconds = BenchTable::median(bare) / 1e6;
    BenchTable::row(
        QStringLiteral("100k report: first preview page (%1 pages laid out)").arg(pageCount),
        BenchTable::median(preview) / 1000.0, QStringLiteral("ms"), bareSeconds * 1000.0, 0);
    BenchTable::row(QStringLiteral("100k report: PDF at %1 pages/s (bare QPdfWriter %2 pages/s)")
                        .arg(pageCount / oursSeconds, 0, 'f', 0)
                        .arg(pageCount / bareSeconds, 0, 'f', 0),
                    oursSeconds * 1000.0, QStringLiteral("ms"), bareSeconds * 1000.0, 0);
    for (const char* output : {"pdf", "preview"}) {
        const long all = measuredPeak(cache, QLatin1String(output), QStringLiteral("all"));
        const long none = measuredPeak(cache, QLatin1String(output), QStringLiteral("none"));
        const double ratio = double(all) / double(none);
        const bool pdfOutput = QByteArray(output) == "pdf";
        std::printf("100k report: peak memory, %s\t%ld KiB\t%ld KiB (no record)\t%.2fx\t%s\t%s\n",
                    pdfOutput ? "PDF" : "preview (Qt keeps every page)", all, none, ratio,
                    pdfOutput ? "<= 1.5x" : "",
                    pdfOutput ? (ratio <= 1.5 ? "met" : "NOT MET") : "-");
    }
    return 0;
}
