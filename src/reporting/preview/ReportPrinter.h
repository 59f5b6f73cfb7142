// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ReportEngine;

// Prints a report on a CUPS printer: renders it into a PDF file of its own and queues that file,
// so that the job's creation can be checked. Failures raise ReportError.
namespace ReportPrinter {

// An empty printer name prints on the default printer. Returns the job's number.
int print(const ReportEngine& report, const QString& printer, int copies);

// Renders the report into a PDF file at path; the number of pages.
int writePdf(const ReportEngine& report, const QString& path);

} // namespace ReportPrinter
