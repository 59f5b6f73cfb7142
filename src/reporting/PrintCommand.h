#pragma once

#include <QObject>

class Prompts;
class QAction;
class QWidget;
struct ProgramState;

// The File menu's Print command: the busy cursor, then the print dialog, modal to the main
// window, created afresh for every opening and discarded when it closes.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    PrintCommand(QAction* mnuPrint, QWidget* mainWindow, const ProgramState& state,
                 Prompts& prompts, QObject* parent = nullptr);

    void mnuPrintClick();

private:
    QWidget* m_mainWindow;
    const ProgramState& m_state;
    Prompts& m_prompts;
};
