#include "CatalogueRecovery.h"

#include "CatalogueCheck.h"
#include "CompactionSequence.h"
#include "platform/DatabaseError.h"
#include "platform/FileNames.h"

#include <QFileInfo>

namespace {

bool holdsWholeCatalogue(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    try {
        CatalogueCheck::recordCount(path);
        return true;
    } catch (const DatabaseError&) {
        // A damaged or foreign file is no way back; the user is told only of whole catalogues.
        return false;
    }
}

} // namespace

QString CatalogueRecovery::advice(const QString& appDir) {
    if (QFileInfo::exists(resolveFileName(appDir + CompactionSequence::CatalogueName)))
        return QString();
    const QString copy = resolveFileName(appDir + CompactionSequence::CopyName);
    if (holdsWholeCatalogue(copy))
        return QStringLiteral("\n\nA compaction was interrupted: \"%1\" holds the whole compacted "
                              "catalogue. Rename it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(copy, CompactionSequence::CatalogueName);
    const QString backup = resolveFileName(appDir + CompactionSequence::BackupName);
    if (holdsWholeCatalogue(backup))
        return QStringLiteral("\n\n\"%1\" holds the whole catalogue as it was before the last "
                              "compaction. Copy it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(backup, CompactionSequence::CatalogueName);
    return QString();
}
