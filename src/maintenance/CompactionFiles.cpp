// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CompactionFiles.h"

#include "state/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

CompactionFiles::CompactionFiles(const QString& appDir) {
    const ProgramFiles program(appDir);
    const QFileInfo link(program.catalogue());
    // The link's own target, even while a compaction has it under the backup name.
    const QString target = link.isSymLink() ? link.symLinkTarget() : QString();
    m_folder = target.isEmpty()
                   ? program.folder()
                   : QDir::toNativeSeparators(QFileInfo(target).absolutePath()) + QDir::separator();
    const ProgramFiles beside(m_folder);
    m_catalogue = target.isEmpty() ? program.catalogue() : target;
    m_copy = beside.compactionCopy();
    m_backup = beside.backup();
}
