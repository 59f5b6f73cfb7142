// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CatalogueOpening.h"

#include "maintenance/CatalogueRecovery.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileNames.h"
#include "state/CategoryNames.h"
#include "state/ProgramFiles.h"

namespace {

// Raised where the opening would show the upgrade's notice, which only the window's thread may.
struct NoticeDue {};

} // namespace

CatalogueOpening::CatalogueOpening(const QString& programFolder, const TableShape& table)
    : m_thread([this, appDir = appDirFrom(programFolder), table] { open(appDir, table); }) {}

CatalogueOpening::~CatalogueOpening() = default;

std::unique_ptr<Database> CatalogueOpening::take() {
    if (m_thread.joinable())
        m_thread.join();
    return std::move(m_database);
}

void CatalogueOpening::open(const QString& appDir, const TableShape& table) {
    const ProgramFiles files(appDir);
    if (!CategoryNames::read(files.ini()).complete())
        return;
    try {
        CatalogueRecovery::finishInterruptedCompaction(appDir);
        m_database = std::make_unique<Database>(
            files.catalogue(), table, Database::Access::ReadWrite, [] { throw NoticeDue{}; },
            Database::LongUpkeep::Elsewhere);
    } catch (const DatabaseError&) {
        // The start-up meets the failure again in its own opening and tells the user.
    } catch (const NoticeDue&) {
        // The start-up opens the file again itself, showing the notice first.
    }
}
