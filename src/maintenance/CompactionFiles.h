// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The files of a compaction: the catalogue, and beside it the copy being written and the backup.
// Where the catalogue in the program folder is a symbolic link, the compaction works beside the
// file it names, so that the link stays a link and names the compacted file afterwards.
class CompactionFiles {
public:
    explicit CompactionFiles(const QString& appDir);

    // Ends in one path separator, as AppDir does.
    QString folder() const { return m_folder; }
    QString catalogue() const { return m_catalogue; }
    QString copy() const { return m_copy; }
    QString backup() const { return m_backup; }

private:
    QString m_folder;
    QString m_catalogue;
    QString m_copy;
    QString m_backup;
};
