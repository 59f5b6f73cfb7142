#include "MaintenanceMenu.h"

#include "CompactFile.h"
#include "app/Form1.h"
#include "platform/DataControl.h"
#include "platform/DatabaseError.h"
#include "records/ErrorBox.h"

#include <QAction>

MaintenanceMenu::MaintenanceMenu(Form1& form)
    : QObject(&form)
    , m_form(form) {
    connect(form.menuItem(QStringLiteral("MnuRefresh")), &QAction::triggered, this,
            &MaintenanceMenu::MnuRefreshClick);
    connect(form.menuItem(QStringLiteral("MnuCompact")), &QAction::triggered, this,
            &MaintenanceMenu::MnuCompactClick);
}

// A catalogue that is gone or damaged is reported; the window stays, and a later refresh
// reads the file again once it is back.
void MaintenanceMenu::MnuRefreshClick() {
    DataControl* data = m_form.Data1();
    try {
        data->CloseRecordSet();
        data->ReopenRecordSet();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_form.prompts(), error.description(), Prompts::OkExclamation);
    }
}

void MaintenanceMenu::MnuCompactClick() {
    // Only a window opened by the host can be closed and opened anew around the compaction.
    if (MainWindowHost* host = m_form.host())
        CompactFile::of(*host).start(m_form);
}
