#include "PrintCommand.h"

#include "Form3.h"
#include "app/Form1.h"
#include "platform/ShowWaitCursor.h"

#include <QAction>

PrintCommand::PrintCommand(Form1& form)
    : QObject(&form)
    , m_form(form) {
    connect(form.menuItem(QStringLiteral("mnuPrint")), &QAction::triggered, this,
            &PrintCommand::mnuPrint_Click);
}

void PrintCommand::mnuPrint_Click() {
    ShowWaitCursor();
    Form3 dialog(m_form.state(), m_form.prompts(), &m_form);
    dialog.exec();
}
