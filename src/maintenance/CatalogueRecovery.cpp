#include "maintenance/CatalogueRecovery.h"

#include "maintenance/CatalogueCheck.h"
#include "platform/database/DatabaseError.h"
#include "state/ProgramFiles.h"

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
    const ProgramFiles files(appDir);
    if (QFileInfo::exists(files.catalogue()))
        return QString();
    const QString copy = files.compactionCopy();
    if (holdsWholeCatalogue(copy))
        return QStringLiteral("\n\nA compaction was interrupted: \"%1\" holds the whole compacted "
                              "catalogue. Rename it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(copy, ProgramFiles::CatalogueName);
    const QString backup = files.backup();
    if (holdsWholeCatalogue(backup))
        return QStringLiteral("\n\n\"%1\" holds the whole catalogue as it was before the last "
                              "compaction. Copy it to \"%2\" in the same folder and start "
                              "Korvanel again.")
            .arg(backup, ProgramFiles::CatalogueName);
    return QString();
}
