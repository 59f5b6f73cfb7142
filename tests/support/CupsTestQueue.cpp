// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CupsTestQueue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cups/cups.h>

// Connects the printing tests to a CUPS queue described by a folder and a queue name. A test first
// calls requireReady(), which reads the status file, then notes the job numbers, prints, and looks
// for new jobs or PDF files.
QString CupsTestQueue::status() const {
    QFile file(dir + QStringLiteral("/status"));
    if (dir.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("unavailable: the queue was not set up (run the test through ctest)");
    return QString::fromUtf8(file.readAll()).trimmed();
}

void CupsTestQueue::requireReady() const {
    const QString state = status();
    if (state == QLatin1String("ready"))
        return;
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QFAIL(qPrintable(QStringLiteral("the cups-pdf queue is not ready: ") + state));
    QSKIP(qPrintable(QStringLiteral("the cups-pdf queue is not ready: ") + state));
}

QStringList CupsTestQueue::pdfs() const {
    return QDir(dir + QStringLiteral("/pdf")).entryList({"*.pdf"}, QDir::Files);
}

void CupsTestQueue::run(const QString& tool) const {
    QProcess process;
    process.start(tool, {name});
    // A tool that hangs for 20 seconds or exits with a code other than 0 fails the test with its
    // error output.
    QVERIFY2(process.waitForFinished(20000) && process.exitCode() == 0,
             qPrintable(tool + QStringLiteral(": ") +
                        QString::fromUtf8(process.readAllStandardError())));
}

QList<int> CupsTestQueue::jobIds(const QString& queue) {
    cups_job_t* jobs = nullptr;
    // CUPS allocates the array, so it must be freed after the ids are copied. An error count of -1
    // skips the loop and gives an empty list.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << jobs[i].id;
    cupsFreeJobs(count, jobs);
    return ids;
}

// With 4 and 5 before and 4, 5 and 6 now, the result is 6.
QList<int> CupsTestQueue::newJobs(const QString& queue, const QList<int>& before) {
    QList<int> jobs = jobIds(queue);
    for (int old : before)
        jobs.removeAll(old);
    return jobs;
}
