// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CompactionSequence.h"

#include "maintenance/CatalogueRecovery.h"
#include "maintenance/CompactionFiles.h"
#include "maintenance/FileExists.h"
#include "maintenance/FileOperations.h"
#include "platform/database/DatabaseError.h"
#include "state/ProgramFiles.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>

CompactionSequence::CompactionSequence(const QString& appDir, FileOperations& files)
    : m_files(files) {
    const CompactionFiles names(appDir);
    m_folder = names.folder();
    m_catalogue = names.catalogue();
    m_copy = names.copy();
    m_backup = names.backup();
}

CompactionSequence::Result CompactionSequence::run() {
    m_stage = Stage::Untouched;
    if (!QFileInfo(m_catalogue).isFile())
        return {false,
                QStringLiteral("The catalogue file \"%1\" does not exist, so there is nothing to "
                               "compact.")
                        .arg(m_catalogue) +
                    CatalogueRecovery::advice(m_folder),
                QString()};
    try {
        m_files.hold(m_catalogue);
    } catch (const DatabaseError& error) {
        return {false, error.description(), m_catalogue};
    }
    const Result result = replaceHeldCatalogue();
    m_files.release();
    return result;
}

CompactionSequence::Result CompactionSequence::replaceHeldCatalogue() {
    try {
        removeLeftover(m_copy);
        removeLeftover(m_backup);
        writeCopy();
        keepBackup();
        replaceCatalogue();
    } catch (const DatabaseError& error) {
        return putBack(error.description());
    }
    return {true, QString(), m_catalogue};
}

// A journal left beside a leftover goes with it: beside a new file of that name, SQLite would
// take it for the new file's own unfinished transaction and play it back.
void CompactionSequence::removeLeftover(const QString& path) {
    if (FileExists(path))
        m_files.remove(path);
    for (const QString& sidecar : sidecarsOf(path)) {
        if (FileExists(sidecar))
            m_files.remove(sidecar);
    }
}

QStringList CompactionSequence::sidecarsOf(const QString& path) {
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
            path + QStringLiteral("-shm")};
}

// The copy is relied on only once it is on disk and has been read back whole.
void CompactionSequence::writeCopy() {
    // A copy name still taken (by something that could not be deleted) is not ours to remove.
    if (!QFileInfo::exists(m_copy))
        m_stage = Stage::CopyStarted;
    m_files.compact(m_catalogue, m_copy);
    m_files.flushFile(m_copy);
    m_files.flushFolder(m_folder);
    m_files.check(m_copy, m_catalogue);
}

void CompactionSequence::keepBackup() {
    try {
        m_files.link(m_catalogue, m_backup);
        m_stage = Stage::BackupLinked;
    } catch (const DatabaseError& refused) {
        // A file system without hard links: the catalogue moves to its backup name, and until
        // the next rename its records are under the backup and the checked copy.
        try {
            m_files.rename(m_catalogue, m_backup);
        } catch (const DatabaseError& error) {
            throw DatabaseError(refused.description() + u' ' + error.description());
        }
        m_stage = Stage::CatalogueMoved;
    }
    m_files.flushFolder(m_folder);
}

void CompactionSequence::replaceCatalogue() {
    m_files.rename(m_copy, m_catalogue);
    m_stage = Stage::Replaced;
    m_files.flushFolder(m_folder);
}

CompactionSequence::Result CompactionSequence::putBack(const QString& failure) {
    Result result{false, failure, m_catalogue};
    QStringList tidyingFailures;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const DatabaseError& error) {
            tidyingFailures << error.description();
            return false;
        }
    };
    const auto removeCopy = [&] {
        attempt([&] { removeLeftover(m_copy); });
    };
    switch (m_stage) {
    case Stage::Replaced:
        // The checked copy already holds every record under the catalogue's name.
        result.failure = QStringLiteral("The compacted copy has replaced the catalogue, but the "
                                        "change may not be on disk yet. ") +
                         failure;
        break;
    case Stage::CatalogueMoved:
        if (!attempt([&] { m_files.rename(m_backup, m_catalogue); })) {
            // The copy stays too: it is the second place that holds the records.
            result.recordsAt = m_backup;
            break;
        }
        attempt([&] { m_files.flushFolder(m_folder); });
        removeCopy();
        break;
    case Stage::BackupLinked:
        // The backup name must not stay a second name of the catalogue, or it would follow
        // every later change instead of keeping the old file.
        attempt([&] { m_files.remove(m_backup); });
        removeCopy();
        break;
    case Stage::CopyStarted:
        removeCopy();
        break;
    case Stage::Untouched:
        break;
    }
    if (!tidyingFailures.isEmpty())
        result.failure +=
            QStringLiteral(" Putting the files back also failed: ") + tidyingFailures.join(u' ');
    return result;
}

QString CompactionSequence::Result::message() const {
    const QString failed = QStringLiteral("Compacting the Database file did not complete.\n\n");
    if (recordsAt.isEmpty())
        return failed + failure;
    const QString where =
        QFileInfo(recordsAt).fileName().compare(ProgramFiles::CatalogueName, Qt::CaseInsensitive) ==
                0
            ? QStringLiteral("Your records are safe in \"%1\".").arg(recordsAt)
            : QStringLiteral("Your records are in \"%1\": rename it to \"%2\" before you start "
                             "Korvanel again.")
                  .arg(recordsAt, ProgramFiles::CatalogueName);
    return failed + failure + QStringLiteral("\n\n") + where;
}
