// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/QtReportOutput.h"

#include "reporting/preview/CupsPrintJob.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "reporting/preview/ReportPrinter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

QtReportOutput::QtReportOutput(Prompts& prompts, ReportConnections& connections)
    : m_prompts(prompts)
    , m_connections(connections) {}

void QtReportOutput::preview(std::shared_ptr<const ReportEngine> report, const QString& windowTitle,
                             const QRect& placement) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    auto window =
        std::make_unique<ReportPreviewWindow>(std::move(report), m_prompts, m_connections);
    window->setWindowTitle(windowTitle);
    window->generate();
    // The position is the window frame's on the screen; the size is that of the window itself.
    window->move(placement.topLeft());
    window->resize(placement.size());
    window->show();
    window.release();
}

void QtReportOutput::print(const ReportEngine& report, int copies) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The default printer by name, so that the user can be told where the job went.
    const QString printer = CupsPrintJob::defaultPrinter();
    const int job = ReportPrinter::print(report, printer, copies);
    if (m_printed)
        m_printed(printer, job);
}
