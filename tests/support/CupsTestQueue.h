// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The private CUPS service that ctest starts for the printing tests, with a cups-pdf default
// printer; its folder and queue come from the test's environment.
struct CupsTestQueue {
    QString dir = qEnvironmentVariable("KORVANEL_CUPS_DIR");
    QString name = qEnvironmentVariable("KORVANEL_CUPS_QUEUE");

    // "ready", or why the queue cannot print.
    QString status() const;
    // Fails the test in CI, which must print for real, and skips it elsewhere when the queue
    // cannot print; call it from initTestCase.
    void requireReady() const;
    // The PDF files the queue's printer has written.
    QStringList pdfs() const;
    // Runs a CUPS command-line tool on the queue, such as cupsdisable.
    void run(const QString& tool) const;

    // The numbers of the queue's jobs, finished ones included.
    static QList<int> jobIds(const QString& queue);
    // The jobs of the queue that are not among those before.
    static QList<int> newJobs(const QString& queue, const QList<int>& before);
};
