#pragma once

#include "reporting/engine/ReportOutput.h"

#include <functional>

class Prompts;

// The report on the screen and on paper: a preview window of the engine's own, or the default
// printer through CUPS with the job's creation checked.
class QtReportOutput : public ReportOutput {
public:
    // The prompts show the failures of printing or saving from a preview window.
    explicit QtReportOutput(Prompts& prompts);

    void preview(std::shared_ptr<const ReportEngine> report, const QString& windowTitle,
                 const QRect& placement) override;
    void print(const ReportEngine& report, int copies) override;

    // Told of every job the printer took: the printer's name and the job's number.
    void setPrintedHandler(std::function<void(const QString& printer, int job)> handler) {
        m_printed = std::move(handler);
    }

private:
    Prompts& m_prompts;
    std::function<void(const QString& printer, int job)> m_printed;
};
