// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/ReportConnections.h"
#include "reporting/engine/ReportControl.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/preview/QtReportOutput.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "reporting/preview/ReportPrinter.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

// The text of a PDF file, line by line as laid out on its pages.
QStringList pdfLines(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Called as a function because the QFAIL macro contains a plain return, which a function
    // returning a list cannot use.
    if (tool.isEmpty())
        QTest::qFail("pdftotext (poppler-utils) is not installed", __FILE__, __LINE__);
    QProcess process;
    // The option -layout keeps title, category and media of a record on one line, and the final
    // "-" sends the text to standard output.
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    QStringList lines;
    // simplified() shrinks the padding between columns to single spaces, so a row reads "Title
    // Arrival Pop LP" whatever the column widths.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    return lines;
}

// Reads the number after "Pages:", which is six characters long. -1 means that no such line came,
// and it can never equal a real page count.
int pdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The lines that name one of the catalogue's titles, which all start with "Title".
QStringList titleLines(const QStringList& lines) {
    QStringList found;
    for (const QString& line : lines) {
        // The column headings also start with "Title " and would otherwise count as a record.
        if (line.startsWith(QStringLiteral("Title ")) &&
            line != QStringLiteral("Title Category Media"))
            found << line;
    }
    return found;
}

// Finds the previews through the application, since the report control hands back no pointer to
// the window it opens. Hidden windows are left out.
QList<ReportPreviewWindow*> previewWindows() {
    QList<ReportPreviewWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ReportPreviewWindow*>(widget);
            window && window->isVisible())
            windows << window;
    }
    return windows;
}

} // namespace

// Runs reports on a small catalogue and checks the result from outside: PDFs through the poppler
// tools, previews through their widgets and actions. Each test and each data row gets a new
// folder, while the prompts and connections are shared by all of them.
class TestReportPdf : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Shared by the tests, so init clears it and cleanup checks that no expected box failed to
    // appear.
    ScriptedPrompts m_prompts;
    ReportConnections m_connections;

    // The records are out of order on purpose and cover the edge cases: "abba" and "ABBA" differ
    // only in case, "Abbey Singers" sorts just after them, and "Guns N' Roses" has an apostrophe.
    // Every title begins with "Title", which is how the helpers recognise a record's line.
    void addCatalogue() {
        m_folder->addRecord("Miles Davis", "Title Kind of Blue", "Jazz", true, true, false);
        m_folder->addRecord("abba", "Title Arrival", "Pop", false, true, false);
        m_folder->addRecord("ABBA", "Title Waterloo", "Pop", true, false, true);
        m_folder->addRecord("Guns N' Roses", "Title Appetite", "Rock", true, false, false);
        m_folder->addRecord("ABBA", "Title Abba Gold", "Pop", true, false, false);
        m_folder->addRecord("Zappa", "Title Hot Rats", "Rock", false, true, false);
        m_folder->addRecord("Abbey Singers", "Title Hymns", "Choir", false, false, true);
    }

private slots:
    void init() {
        // The new folder is made before the old one is destroyed.
        m_folder = std::make_unique<ProgramFolder>();
        m_prompts.clear();
        addCatalogue();
    }

    // Runs after a failed test too. Previews have no parent to delete them, so they are deleted
    // here, before the next init replaces the folder they read.
    void cleanup() {
        for (ReportPreviewWindow* window : previewWindows())
            delete window;
        QVERIFY(m_prompts.allAnswersUsed());
    }

    // The PDF holds exactly the selected records, in artist and title order, each under its
    // artist, with title, category and media on one line.
    void pdfHoldsTheSelectedRecordsInOrder_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("lines");
        // An empty formula selects all seven records. Artists sort without regard to case, so the
        // record of "abba" falls among those of "ABBA" by title: Abba Gold, Arrival, Waterloo.
        QTest::newRow("all") << "" << QStringList{"Title Abba Gold Pop CD",
                                                  "Title Arrival Pop LP",
                                                  "Title Waterloo Pop CD, Cassette",
                                                  "Title Hymns Choir Cassette",
                                                  "Title Appetite Rock CD",
                                                  "Title Kind of Blue Jazz CD, LP",
                                                  "Title Hot Rats Rock LP"};
        // The range takes in "abba" as well, since case does not count. "Abbey Singers" is left
        // out: its fourth letter, e, already sorts after the fourth letter of ABBAZ.
        QTest::newRow("current artist ABBA")
            << "{Audio.Artist} >= 'ABBA' AND {Audio.Artist} < 'ABBAZ'"
            << QStringList{"Title Abba Gold Pop CD", "Title Arrival Pop LP",
                           "Title Waterloo Pop CD, Cassette"};
        // Inside a quoted value, two apostrophes stand for one.
        QTest::newRow("artist with an apostrophe")
            << "{Audio.Artist} >= 'Guns N'' Roses' AND {Audio.Artist} < 'Guns N'' RosesZ'"
            << QStringList{"Title Appetite Rock CD"};
        // 'pop' finds "Pop", and the CD condition drops Arrival, which exists only as an LP.
        QTest::newRow("media and category")
            << "{Audio.CD} = True AND {Audio.Category} = 'pop'"
            << QStringList{"Title Abba Gold Pop CD", "Title Waterloo Pop CD, Cassette"};
    }

    void pdfHoldsTheSelectedRecordsInOrder() {
        QFETCH(QString, formula);
        QFETCH(QStringList, lines);
        const ReportEngine report(m_folder->file("korvanel.rpt"), m_folder->catalogue(), formula);
        const QString pdf = m_folder->file("report.pdf");
        // writePdf returns the number of pages written.
        QCOMPARE(ReportPrinter::writePdf(report, pdf), 1);
        const QStringList text = pdfLines(pdf);
        QCOMPARE(titleLines(text), lines);
        QVERIFY(text.contains(QStringLiteral("Korvanel Catalogue Printed %1")
                                  .arg(QDate::currentDate().toString("d MMMM yyyy"))));
        // The report's own total must agree with the rows expected: 7 for the whole catalogue, 1
        // for the artist with an apostrophe.
        QVERIFY(text.contains(QStringLiteral("Records in this report: %1").arg(lines.size())));
        QVERIFY(text.contains(QStringLiteral("Korvanel Page 1 of 1")));
    }

    void artistsHeadTheirRecords() {
        const ReportEngine report(m_folder->file("korvanel.rpt"), m_folder->catalogue(), QString());
        const QString pdf = m_folder->file("report.pdf");
        ReportPrinter::writePdf(report, pdf);
        QStringList artists;
        for (const QString& line : pdfLines(pdf)) {
            // What remains after the record lines, the page's heading and footer and the total are
            // the artists' headings, in the order printed.
            if (!line.isEmpty() && !line.startsWith(QStringLiteral("Title")) &&
                !line.startsWith(QStringLiteral("Korvanel")) &&
                !line.startsWith(QStringLiteral("Records")))
                artists << line;
        }
        // "abba" and "ABBA" are one artist for the catalogue; the group takes its first record's
        // spelling.
        QCOMPARE(artists,
                 (QStringList{"ABBA", "Abbey Singers", "Guns N' Roses", "Miles Davis", "Zappa"}));
    }

    void previewOpensItsOwnWindow() {
        // 120 records with ten to an artist make twelve groups, enough to fill the four pages
        // expected below.
        for (int i = 0; i < 120; ++i)
            m_folder->addRecord(QStringLiteral("Artist %1").arg(i / 10, 2, 10, QChar(u'0')),
                                QStringLiteral("Title %1").arg(i), "Rock", true, false, false);
        QtReportOutput output(m_prompts, m_connections);
        ReportControl report1(output);
        report1.setReportFileName(m_folder->file("korvanel.rpt"));
        report1.setDataFiles(0, m_folder->catalogue());
        // Set last, because this assignment runs the report with the file names given before it.
        report1.setAction(ReportControl::RunReport);

        const QList<ReportPreviewWindow*> windows = previewWindows();
        QCOMPARE(windows.size(), 1);
        ReportPreviewWindow* window = windows.first();
        QCOMPARE(window->windowTitle(), QStringLiteral("Korvanel Report"));
        QVERIFY(!window->isModal());
        // No parent and no modality: the preview stands beside the main window and does not block
        // it.
        QCOMPARE(window->parentWidget(), nullptr);
        // The test sets neither position nor size, so these are the values a report gets by
        // default.
        QCOMPARE(window->pos(), QPoint(15, 50));
        QCOMPARE(window->size(), QSize(600, 300));
        // The number of pages comes from the count query, after the first page is shown.
        QTRY_COMPARE(window->pageCount(), 4);
        QCOMPARE(window->findChild<QLabel*>("pageTotal")->text(), QStringLiteral("of 4"));

        // The page box and the current page must follow each other both ways: the actions update
        // the box, and setting the box turns the page.
        auto* pageBox = window->findChild<QSpinBox*>("pageNumber");
        QCOMPARE(pageBox->value(), 1);
        window->findChild<QAction*>("go-last")->trigger();
        QCOMPARE(window->currentPage(), 4);
        QCOMPARE(pageBox->value(), 4);
        window->findChild<QAction*>("go-previous")->trigger();
        QCOMPARE(window->currentPage(), 3);
        pageBox->setValue(2);
        QCOMPARE(window->currentPage(), 2);
        window->findChild<QAction*>("go-first")->trigger();
        QCOMPARE(window->currentPage(), 1);
        // Going back from the first page must leave it where it is.
        window->findChild<QAction*>("go-previous")->trigger();
        QCOMPARE(window->currentPage(), 1);

        const qreal zoom = window->preview()->zoomFactor();
        window->findChild<QAction*>("zoom-in")->trigger();
        QVERIFY(window->preview()->zoomFactor() > zoom);
        // Zooming in gives a magnification of its own; this action must bring back the mode that
        // fits the page to the view.
        window->findChild<QAction*>("zoom-fit-page")->trigger();
        QCOMPARE(window->preview()->zoomMode(), ReportPageView::FitInView);

        // Saving reads the catalogue again and writes the same pages.
        const QString pdf = m_folder->file("saved.pdf");
        window->saveAsPdf(pdf);
        // The saved file is counted by a separate tool, so the preview's own count is checked as
        // well.
        QCOMPARE(pdfPages(pdf), window->pageCount());
        QVERIFY(pdfLines(pdf).contains(QStringLiteral("Korvanel Page 4 of 4")));
    }

    void failedPreviewLeavesNoWindow() {
        QtReportOutput output(m_prompts, m_connections);
        ReportControl report1(output);
        report1.setReportFileName(m_folder->file("korvanel.rpt"));
        report1.setDataFiles(0, m_folder->catalogue());
        // The quoted value is never closed, so the formula cannot be parsed.
        report1.setSelectionFormula(QStringLiteral("{Audio.Artist} >= 'A"));
        QVERIFY_THROWS_EXCEPTION(ReportError, report1.setAction(ReportControl::RunReport));
        // The error must come before a window is left on the screen, or the user would face an
        // empty preview.
        QVERIFY(previewWindows().isEmpty());
    }

    void savingToAnUnwritablePlaceFails() {
        const ReportEngine report(m_folder->file("korvanel.rpt"), m_folder->catalogue(), QString());
        // Caught by hand, because the message is checked as well as the type: it must name the
        // path that could not be written.
        try {
            // The folder is never created, so the file cannot be opened for writing.
            ReportPrinter::writePdf(report, m_folder->file("no-such-folder/report.pdf"));
            QFAIL("the PDF was written");
        } catch (const ReportError& error) {
            QVERIFY2(error.description().contains(QStringLiteral("no-such-folder/report.pdf")),
                     qPrintable(error.description()));
        }
    }
};

QTEST_MAIN(TestReportPdf)
#include "test_reportpdf.moc"
