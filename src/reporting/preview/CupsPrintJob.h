// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Hands a finished PDF file to the CUPS print service. Every step is checked through the CUPS
// API (a destination to print on, a queue that runs and takes jobs, a job actually created),
// because Qt's own CUPS printing ignores whether the service took the job. Failures raise
// ReportError with a description for the user.
class CupsPrintJob {
public:
    // The default printer's name, after checking that it can print now.
    static QString defaultPrinter();
    // Checks that the printer exists, is not stopped and takes jobs.
    static void checkReady(const QString& printer);
    // Queues the file for the copies; the job's number.
    static int submit(const QString& printer, const QString& pdfFile, const QString& title,
                      int copies);
};
