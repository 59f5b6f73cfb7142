// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportControl.h"

#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportOutput.h"

#include <QScopeGuard>

// Only a reference is kept, so the output must outlive the control.
ReportControl::ReportControl(ReportOutput& output)
    : m_output(output) {}

void ReportControl::setDataFiles(int index, const QString& path) {
    if (index < 0)
        throw ReportError(QStringLiteral("There is no data file number %1.").arg(index));
    // Fills gaps with empty paths: setting index 2 on an empty list first appends three entries.
    while (m_dataFiles.size() <= index)
        m_dataFiles << QString();
    m_dataFiles[index] = path;
}

// Only data file 0 is used, as the catalogue; its path is empty if none was set.
void ReportControl::setAction(int action) {
    if (action != RunReport)
        throw ReportError(QStringLiteral("The report control has no action %1.").arg(action));
    // setDestination() stores any number, so it is checked here, before any file is read.
    if (m_destination != ToWindow && m_destination != ToPrinter)
        throw ReportError(QStringLiteral("The report destination %1 is neither the window (0) nor "
                                         "the printer (1).")
                              .arg(m_destination));
    // The preview reads its first page on the connection that checked the formula's fields;
    // whatever happens to the report, that connection is closed by the time Action returns.
    auto report = std::make_shared<const ReportEngine>(
        m_reportFileName, DataFiles(0), m_selectionFormula,
        m_destination == ToWindow ? ReportEngine::Connection::KeepForFirstRun
                                  : ReportEngine::Connection::Close);
    // Runs on return and on an exception alike. A preview may keep sharing the report afterwards,
    // but without this connection.
    const auto closeConnection = qScopeGuard([&report] { report->closeConnection(); });
    if (m_destination == ToPrinter)
        m_output.print(*report, m_copiesToPrinter);
    else
        m_output.preview(report, m_windowTitle, m_previewPlacement);
}
