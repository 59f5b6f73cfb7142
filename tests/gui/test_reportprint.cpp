// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/ReportConnections.h"
#include "reporting/engine/ReportControl.h"
#include "reporting/engine/ReportError.h"
#include "reporting/preview/QtReportOutput.h"
#include "support/CupsTestQueue.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cups/cups.h>
#include <memory>

namespace {

// The copies the service holds for the job, -1 when it does not say.
int jobCopies(int job) {
    // The request names the job by its URI, as the service expects. cupsDoRequest frees the
    // request it is given, so only the response is deleted here. A failed request gives a null
    // response, in which no attribute is found, and the result is then -1.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // Port 0 leaves the port out of the URI, and the job number ends its path: job 12 becomes
    // /jobs/12.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
    const int result = copies ? ippGetInteger(copies, 0) : -1;
    ippDelete(response);
    return result;
}

// The lone dash sends the result of pdftotext to standard output, and -layout keeps the words of
// one printed row together, which the phrases searched for rely on. When the tool cannot start,
// the text is empty and the first search in it fails.
QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReportPrint : public QObject {
    Q_OBJECT

    CupsTestQueue m_queue;
    std::unique_ptr<ProgramFolder> m_folder;
    ScriptedPrompts m_prompts;
    ReportConnections m_connections;

    // Makes the settings first and calls setAction last, since that is what runs the report on
    // them. A refusal leaves here as a ReportError, which the failing cases catch. The formula
    // takes artists from 'ABBA' up to, but not including, 'ABBAZ': of the three records added by
    // init, both ABBA ones pass and Miles Davis does not, hence the printed total of 2.
    void runOnPrinter() {
        QtReportOutput output(m_prompts, m_connections);
        ReportControl report1(output);
        report1.setReportFileName(m_folder->file("korvanel.rpt"));
        report1.setDataFiles(0, m_folder->catalogue());
        report1.setSelectionFormula(
            QStringLiteral("{Audio.Artist} >= 'ABBA' AND {Audio.Artist} < 'ABBAZ'"));
        report1.setDestination(ReportControl::ToPrinter);
        report1.setCopiesToPrinter(1);
        report1.setAction(ReportControl::RunReport);
    }

private slots:
    void initTestCase() { m_queue.requireReady(); }

    void init() {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->addRecord("ABBA", "Waterloo", "Pop", true, false, false);
        m_folder->addRecord("ABBA", "Arrival", "Pop", false, true, false);
        m_folder->addRecord("Miles Davis", "Kind of Blue", "Jazz", true, true, false);
    }

    void cleanup() { QVERIFY(m_prompts.allAnswersUsed()); }

    // One job of one copy on the default printer: cups-pdf writes exactly one PDF, and it
    // holds the selected records.
    void printsOneCopyOnTheDefaultPrinter() {
        // The queue may already hold jobs and PDFs, so both are noted first and only what is new
        // counts.
        const QStringList before = m_queue.pdfs();
        const QList<int> jobsBefore = CupsTestQueue::jobIds(m_queue.name);
        runOnPrinter();
        const QList<int> jobs = CupsTestQueue::newJobs(m_queue.name, jobsBefore);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobCopies(jobs.first()), 1);
        QStringList added;
        // The comma expression reads the folder again at each try, for up to a minute. It ends at
        // the first new file, so the wait after it gives a surplus second PDF time to appear
        // before the count is compared with 1.
        QTRY_VERIFY_WITH_TIMEOUT((added = m_queue.pdfs(), added.size() > before.size()), 60000);
        QTest::qWait(2000);
        added = m_queue.pdfs();
        for (const QString& old : before)
            added.removeAll(old);
        QCOMPARE(added.size(), 1);
        const QString text = pdfText(m_queue.dir + QStringLiteral("/pdf/") + added.first());
        QVERIFY2(text.contains(QStringLiteral("Korvanel Catalogue")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Waterloo")));
        QVERIFY(text.contains(QStringLiteral("Arrival")));
        QVERIFY(!text.contains(QStringLiteral("Kind of Blue")));
        QVERIFY(text.contains(QStringLiteral("Records in this report: 2")));
    }

    // A queue that cannot print makes Print fail with the reason, never a silent success.
    void refusedJobsAreErrors_data() {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("resume");
        QTest::addColumn<QString>("message");
        QTest::newRow("stopped queue")
            << "cupsdisable"
            << "cupsenable"
            << "The report cannot be printed: the printer \"%1\" is stopped";
        QTest::newRow("queue that refuses jobs")
            << "cupsreject"
            << "cupsaccept"
            << "The report cannot be printed: the printer \"%1\" does not accept jobs.";
    }

    void refusedJobsAreErrors() {
        QFETCH(QString, stop);
        QFETCH(QString, resume);
        QFETCH(QString, message);
        // The queue outlives this test, so it is resumed on both paths below before a check can
        // return early. Left stopped, it would fail the tests that follow.
        m_queue.run(stop);
        const QStringList before = m_queue.pdfs();
        const QList<int> jobsBefore = CupsTestQueue::jobIds(m_queue.name);
        try {
            runOnPrinter();
            m_queue.run(resume);
            QFAIL("the report was printed");
        } catch (const ReportError& error) {
            m_queue.run(resume);
            // Only the start is compared, so a reason may follow the printer's name.
            QVERIFY2(error.description().startsWith(message.arg(m_queue.name)),
                     qPrintable(error.description()));
        }
        QVERIFY(CupsTestQueue::newJobs(m_queue.name, jobsBefore).isEmpty());
        QTest::qWait(1000);
        QCOMPARE(m_queue.pdfs(), before);
    }

    // The user's choice of printer in the environment is the one that is missing, not a default.
    void namesTheQueueTheEnvironmentChose_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("LPDEST") << QByteArray("LPDEST");
        QTest::newRow("PRINTER") << QByteArray("PRINTER");
    }

    void namesTheQueueTheEnvironmentChose() {
        QFETCH(QByteArray, variable);
        // The environment belongs to the whole process. The variable is therefore unset on both
        // paths before a check can return, or it would still steer the next row.
        qputenv(variable.constData(), "korvanel-no-such-queue");
        try {
            runOnPrinter();
            qunsetenv(variable.constData());
            QFAIL("the report was printed");
        } catch (const ReportError& error) {
            qunsetenv(variable.constData());
            QCOMPARE(error.description(),
                     QStringLiteral("The report cannot be printed: there is no printer "
                                    "\"korvanel-no-such-queue\" (named by %1).")
                         .arg(QString::fromLatin1(variable)));
        }
    }
};

QTEST_MAIN(TestReportPrint)
#include "test_reportprint.moc"
