// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <memory>

class ReportEngine;

// Where the report control sends a report: a preview window on the screen or the printer.
// The windows and the printer belong to the GUI; the control only decides which one.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;

    // Opens a preview window of its own, which may run the report again to print or save it.
    // The placement is in screen pixels.
    virtual void preview(std::shared_ptr<const ReportEngine> report, const QString& windowTitle,
                         const QRect& placement) = 0;
    // Prints the copies on the default printer; raises ReportError unless the printer took the job.
    virtual void print(const ReportEngine& report, int copies) = 0;
};
