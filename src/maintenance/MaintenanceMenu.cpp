// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/MaintenanceMenu.h"

#include "maintenance/CompactFile.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/widgets/DataControl.h"
#include "records/ErrorBox.h"

#include <QAction>

MaintenanceMenu::MaintenanceMenu(const MaintenanceControls& controls, CompactFile* compaction,
                                 Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_compaction(compaction)
    , m_prompts(prompts) {
    connect(controls.MnuRefresh, &QAction::triggered, this, &MaintenanceMenu::MnuRefreshClick);
    connect(controls.MnuCompact, &QAction::triggered, this, &MaintenanceMenu::MnuCompactClick);
}

// A catalogue that is gone or damaged is reported; the window stays, and a later refresh
// reads the file again once it is back.
void MaintenanceMenu::MnuRefreshClick() {
    DataControl* data = m_controls.Data1;
    try {
        data->CloseRecordSet();
        data->ReopenRecordSet();
    } catch (const DatabaseError& error) {
        ErrorBox::show(m_prompts, error.description(), Prompts::OkExclamation);
    }
}

// A catalogue the user may not change is left as it is: the compaction would write a new file
// and a backup beside it, and the new file would be writable again. One whose records are still
// being put in order is compacted as it stands, and the order goes on after.
void MaintenanceMenu::MnuCompactClick() {
    const Database* database = m_controls.Data1->database();
    if (database && database->isReadOnly()) {
        ErrorBox::show(m_prompts, ReadOnlyRefusal, Prompts::OkExclamation);
        return;
    }
    if (m_compaction)
        m_compaction->start(*m_controls.Data1);
}
