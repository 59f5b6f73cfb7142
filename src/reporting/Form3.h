// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportControl.h"
#include "reporting/preview/QtReportOutput.h"

#include <QDialog>

class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class ReportConnections;
struct ProgramState;

// "Print Selection": where the report goes and which records it covers. Print builds the
// selection formula and runs the report through Report1; after a report has been produced the
// Print button is gone, after a failure it stays so the user can change a choice and retry.
class Form3 : public QDialog {
    Q_OBJECT

public:
    static inline const QString ToWindow = QStringLiteral("Window");
    static inline const QString ToPrinter = QStringLiteral("Printer");
    static inline const QString CurrentArtistRecords =
        QStringLiteral("Print All Records For Current Artist");
    static inline const QString SelectedRecords =
        QStringLiteral("Print All Records Using Current Record Selection Criteria");

    Form3(const ProgramState& state, Prompts& prompts, ReportConnections& connections,
          QWidget* parent = nullptr);

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QComboBox* cmddestination() const { return m_destination; }
    QComboBox* cmdcriteria() const { return m_criteria; }
    QPushButton* cmdPrint() const { return m_print; }
    QPushButton* cmdCancel() const { return m_cancel; }
    ReportControl& Report1() { return m_report1; }

signals:
    // The printer took the report as this job.
    void printed(const QString& printer, int job);

private:
    void createControls();
    void load();
    void cmdPrintClick();
    void cmdCancelClick();
    void setDestination();
    void setSelectionFormula();

    const ProgramState& m_state;
    Prompts& m_prompts;
    QtReportOutput m_output;
    ReportControl m_report1;

    QLabel* m_label1 = nullptr;
    QComboBox* m_destination = nullptr;
    QLabel* m_label2 = nullptr;
    QComboBox* m_criteria = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
};
