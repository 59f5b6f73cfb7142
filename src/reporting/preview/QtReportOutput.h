// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportOutput.h"

#include <functional>

class Prompts;
class ReportConnections;

// The report on the screen and on paper: a preview window of the engine's own, or the default
// printer through CUPS with the job's creation checked.
class QtReportOutput : public ReportOutput {
public:
    // The prompts show the failures of printing or saving from a preview window; the previews
    // let go of the catalogue while the connections are held.
    QtReportOutput(Prompts& prompts, ReportConnections& connections);

    void preview(std::shared_ptr<const ReportEngine> report, const QString& windowTitle,
                 const QRect& placement) override;
    void print(const ReportEngine& report, int copies) override;

    // Told of every job the printer took: the printer's name and the job's number.
    void setPrintedHandler(std::function<void(const QString& printer, int job)> handler) {
        m_printed = std::move(handler);
    }

private:
    Prompts& m_prompts;
    ReportConnections& m_connections;
    std::function<void(const QString& printer, int job)> m_printed;
};
