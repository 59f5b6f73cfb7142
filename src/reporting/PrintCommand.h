// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Prompts;
class QAction;
class QWidget;
class ReportConnections;
class SSPanel;
struct ProgramState;

// The File menu's Print command: the busy cursor, then the print dialog, modal to the main
// window, created afresh for every opening and discarded when it closes. A report the printer
// took is reported in the main window's status line, where a screen reader hears it too.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    PrintCommand(QAction* mnuPrint, QWidget* mainWindow, SSPanel* statusLine,
                 const ProgramState& state, Prompts& prompts, ReportConnections& connections,
                 QObject* parent = nullptr);

    void mnuPrintClick();

private:
    void reportJob(const QString& printer, int job);

    QWidget* m_mainWindow;
    SSPanel* m_statusLine;
    const ProgramState& m_state;
    Prompts& m_prompts;
    ReportConnections& m_connections;
};
