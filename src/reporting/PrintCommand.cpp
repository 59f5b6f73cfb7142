// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/PrintCommand.h"

#include "platform/desktop/ShowWaitCursor.h"
#include "platform/widgets/SSPanel.h"
#include "reporting/Form3.h"

#include <QAction>

// Ties the menu action to a print dialog that lives on the stack for one exec() call, and writes
// each printer job the dialog announces into the status line.
PrintCommand::PrintCommand(QAction* mnuPrint, QWidget* mainWindow, SSPanel* statusLine,
                           const ProgramState& state, Prompts& prompts,
                           ReportConnections& connections, QObject* parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_statusLine(statusLine)
    , m_state(state)
    , m_prompts(prompts)
    , m_connections(connections) {
    connect(mnuPrint, &QAction::triggered, this, &PrintCommand::mnuPrintClick);
}

void PrintCommand::mnuPrintClick() {
    ShowWaitCursor();
    Form3 dialog(m_state, m_prompts, m_connections, m_mainWindow);
    // Connected before exec(), which does not return until the dialog closes, so a job announced
    // meanwhile reaches the status line.
    connect(&dialog, &Form3::printed, this, &PrintCommand::reportJob);
    dialog.exec();
}

void PrintCommand::reportJob(const QString& printer, int job) {
    m_statusLine->setCaption(
        tr("The report went to the printer %1 as job %2.").arg(printer).arg(job));
}
