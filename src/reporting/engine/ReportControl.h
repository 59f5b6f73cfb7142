// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class ReportOutput;

// The report control: the settings a window hands over, and Action, which produces the
// report with them at once. Failures raise ReportError with the text for the user.
class ReportControl {
public:
    static constexpr int ToWindow = 0;
    static constexpr int ToPrinter = 1;
    static constexpr int RunReport = 1;

    explicit ReportControl(ReportOutput& output);

    QString ReportFileName() const { return m_reportFileName; }
    void setReportFileName(const QString& path) { m_reportFileName = path; }
    QString DataFiles(int index) const { return m_dataFiles.value(index); }
    void setDataFiles(int index, const QString& path);
    int Destination() const { return m_destination; }
    void setDestination(int destination) { m_destination = destination; }
    int CopiesToPrinter() const { return m_copiesToPrinter; }
    void setCopiesToPrinter(int copies) { m_copiesToPrinter = copies; }
    // Empty keeps every record.
    QString SelectionFormula() const { return m_selectionFormula; }
    void setSelectionFormula(const QString& formula) { m_selectionFormula = formula; }
    QString WindowTitle() const { return m_windowTitle; }
    // Where the preview window opens, in screen pixels.
    QRect previewPlacement() const { return m_previewPlacement; }

    // RunReport reads the template and the catalogue, checks the formula and sends the report
    // to the destination.
    void setAction(int action);

private:
    ReportOutput& m_output;
    QString m_reportFileName = QStringLiteral("korvanel.rpt");
    QStringList m_dataFiles;
    int m_destination = ToWindow;
    int m_copiesToPrinter = 1;
    QString m_selectionFormula;
    QString m_windowTitle = QStringLiteral("Korvanel Report");
    QRect m_previewPlacement{15, 50, 600, 300};
};
