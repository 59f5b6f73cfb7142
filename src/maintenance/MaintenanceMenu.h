// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maintenance/MaintenanceControls.h"

#include <QObject>
#include <QString>

class CompactFile;
class Prompts;

// The File menu's care of the catalogue file: Refresh File reads the records again under the
// criteria in force; Compact File hands the file to the compaction.
class MaintenanceMenu : public QObject {
    Q_OBJECT

public:
    // Without a compaction (a window that nothing could open anew) Compact File does nothing.
    MaintenanceMenu(const MaintenanceControls& controls, CompactFile* compaction, Prompts& prompts,
                    QObject* parent = nullptr);

    static inline const QString ReadOnlyRefusal = QStringLiteral(
        "The catalogue file is read-only, so it cannot be compacted: the file and its folder "
        "stay as they are.");

private:
    void MnuRefreshClick();
    void MnuCompactClick();

    MaintenanceControls m_controls;
    CompactFile* m_compaction;
    Prompts& m_prompts;
};
