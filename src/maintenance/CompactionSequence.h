// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class FileOperations;

// The file steps of Compact File, in an order that keeps the user's records under
// "korvanel.mdb" at every moment: a leftover copy and the old backup go first, the compacted
// copy is written, flushed and checked, the catalogue gets its backup name as a second name,
// and only then does the copy replace it in one rename. When a step fails, the files are put
// back so that "korvanel.mdb" holds the records, wherever that is still possible.
class CompactionSequence {
public:
    struct Result {
        bool compacted = false;
        // What failed and why, including any failure while putting the files back.
        QString failure;
        // The file that holds the user's records afterwards; empty when the catalogue was not
        // there to begin with.
        QString recordsAt;

        // What the user is told when the compaction did not complete.
        QString message() const;
    };

    CompactionSequence(const QString& appDir, FileOperations& files);

    // Holds the catalogue against other writers from the first file step to the last.
    Result run();

    // The files SQLite keeps beside a database while it writes to it.
    static QStringList sidecarsOf(const QString& path);

    QString catalogue() const { return m_catalogue; }
    QString copy() const { return m_copy; }
    QString backup() const { return m_backup; }

private:
    // How far the files have changed, which says what putting them back takes.
    enum class Stage { Untouched, CopyStarted, BackupLinked, CatalogueMoved, Replaced };

    Result replaceHeldCatalogue();
    void removeLeftover(const QString& path);
    void writeCopy();
    void keepBackup();
    void replaceCatalogue();
    Result putBack(const QString& failure);

    FileOperations& m_files;
    QString m_folder;
    QString m_catalogue;
    QString m_copy;
    QString m_backup;
    Stage m_stage = Stage::Untouched;
};
