#include "reporting/PrintCommand.h"

#include "platform/desktop/ShowWaitCursor.h"
#include "reporting/Form3.h"

#include <QAction>

PrintCommand::PrintCommand(QAction* mnuPrint, QWidget* mainWindow, const ProgramState& state,
                           Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_state(state)
    , m_prompts(prompts) {
    connect(mnuPrint, &QAction::triggered, this, &PrintCommand::mnuPrintClick);
}

void PrintCommand::mnuPrintClick() {
    ShowWaitCursor();
    Form3 dialog(m_state, m_prompts, m_mainWindow);
    dialog.exec();
}
