#pragma once

#include <QString>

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
        // The file that holds the user's records afterwards.
        QString recordsAt;

        // What the user is told when the compaction did not complete.
        QString message() const;
    };

    CompactionSequence(const QString& appDir, FileOperations& files);

    Result run();

    QString catalogue() const { return m_catalogue; }
    QString copy() const { return m_copy; }
    QString backup() const { return m_backup; }

private:
    // How far the files have changed, which says what putting them back takes.
    enum class Stage { Untouched, CopyStarted, BackupLinked, CatalogueMoved, Replaced };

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
