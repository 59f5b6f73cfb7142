// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CatalogueRecovery.h"

#include "maintenance/CatalogueCheck.h"
#include "maintenance/CompactionFiles.h"
#include "maintenance/CompactionSequence.h"
#include "maintenance/DiskFileOperations.h"
#include "platform/database/DatabaseError.h"
#include "state/ProgramFiles.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace {

// The records in the file, or none when it is no whole catalogue; read without writing.
std::optional<qint64> wholeCatalogue(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        return CatalogueCheck::recordCount(path, Database::Access::Immutable);
    } catch (const DatabaseError&) {
        // A damaged or foreign file is no way back; the user is told only of whole catalogues.
        return std::nullopt;
    }
}

// A change made to the catalogue after its copy was written, by another program or a restore,
// makes the two differ although they may hold as many records.
bool sameRecords(const QString& copy, const QString& catalogue) {
    try {
        return CatalogueCheck::recordsDigest(copy, Database::Access::Immutable) ==
               CatalogueCheck::recordsDigest(catalogue, Database::Access::Immutable);
    } catch (const DatabaseError&) {
        return false;
    }
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void removeIfThere(FileOperations& files, const QString& path) {
    if (QFileInfo(path).isFile())
        files.remove(path);
}

struct Release {
    FileOperations& files;
    ~Release() { files.release(); }
};

void removeCopy(FileOperations& files, const QString& copy) {
    removeIfThere(files, copy);
    for (const QString& sidecar : CompactionSequence::sidecarsOf(copy))
        removeIfThere(files, sidecar);
}

} // namespace

void CatalogueRecovery::finishInterruptedCompaction(const QString& appDir, FileOperations& files) {
    const CompactionFiles names(appDir);
    const QString catalogue = names.catalogue();
    const QString copy = names.copy();
    const QString backup = names.backup();
    const bool catalogueThere = QFileInfo(catalogue).isFile();
    const bool linked = catalogueThere && sameFile(catalogue, backup);
    // With the catalogue in place under a name of its own, the copy never replaced it; a
    // leftover copy waits for the next compaction, which removes it with its journal.
    if (catalogueThere && !linked)
        return;
    if (!linked && (!QFileInfo(copy).isFile() || !QFileInfo(backup).isFile()))
        return;
    const QString held = linked ? catalogue : backup;
    try {
        files.hold(held);
    } catch (const DatabaseError&) {
        // Another copy of the program has the catalogue open or compacts it right now, so the
        // files are no leftover of a crash; the opening that follows says what is in the way.
        return;
    }
    const Release release{files};
    // The catalogue has its backup name, as a second name or as its only one, and the last
    // rename is due: the checked copy takes the catalogue's name.
    const std::optional<qint64> copied = wholeCatalogue(copy);
    if (copied && copied == wholeCatalogue(backup) && sameRecords(copy, backup)) {
        files.rename(copy, catalogue);
    } else if (linked) {
        // Without a whole copy of the catalogue as it is, the compaction is undone: the backup
        // name lets go of the catalogue, which holds every record.
        files.remove(backup);
    } else {
        // A missing catalogue beside an old backup is no compaction of ours to finish; the
        // start-up's message says where the records are.
        return;
    }
    files.flushFolder(names.folder());
    removeCopy(files, copy);
}

void CatalogueRecovery::finishInterruptedCompaction(const QString& appDir) {
    DiskFileOperations disk;
    finishInterruptedCompaction(appDir, disk);
}

QString CatalogueRecovery::advice(const QString& appDir) {
    const CompactionFiles files(appDir);
    if (QFileInfo::exists(files.catalogue()))
        return QString();
    const QString copy = files.copy();
    if (wholeCatalogue(copy))
        return QStringLiteral("\n\nA compaction was interrupted: \"%1\" holds the whole compacted "
                              "catalogue. Rename it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(copy, ProgramFiles::CatalogueName);
    const QString backup = files.backup();
    if (wholeCatalogue(backup))
        return QStringLiteral("\n\n\"%1\" holds the whole catalogue as it was before the last "
                              "compaction. Copy it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(backup, ProgramFiles::CatalogueName);
    return QString();
}
