// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FolderSetUp.h"

#include "maintenance/CatalogueRecovery.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileNames.h"
#include "state/FolderRule.h"
#include "state/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What an older Korvanel kept in the user's folder: a copy of the program, and the
// half-written copies of it that an interrupted start left behind.
const QString StaleProgram = QStringLiteral("korvanel");
const QString StaleProgramCopies = QStringLiteral(".korvanel.??????");

// The copy is written under a name of its own and takes the target's name only where no file
// has it yet, so a file the user or another start put there meanwhile stays as it is.
bool copyInPlace(const QString& source, const QString& target) {
    const QFileInfo info(target);
    const QString part =
        QStringLiteral("%1/.%2.part-%3").arg(info.path(), info.fileName()).arg(::getpid());
    QFile::remove(part);
    const bool placed = QFile::copy(source, part) &&
                        QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner) &&
                        QFile::rename(part, target);
    QFile::remove(part);
    return placed;
}

} // namespace

FolderSetUp::FolderSetUp(const QString& executableDir)
    : m_executableDir(QDir::cleanPath(executableDir))
    , m_folder(FolderRule::folderFor(executableDir)) {}

bool FolderSetUp::prepare() {
    if (m_folder == m_executableDir)
        return true;
    if (!make())
        return false;
    const QString refusal = FolderRule::refusal(m_folder);
    if (!refusal.isEmpty())
        return fail(refusal);
    removeStaleProgram();
    const bool withCatalogue = catalogueMaySeed();
    return seed(ProgramFiles::IniName) && seed(ProgramFiles::TemplateName) &&
           (!withCatalogue || seed(ProgramFiles::CatalogueName));
}

// Made for the user alone; another start making it at the same moment is no failure.
bool FolderSetUp::make() {
    const QString parent = QFileInfo(m_folder).path();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("Korvanel cannot make the folder %1.").arg(parent));
    if (::mkdir(QFile::encodeName(m_folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return fail(QStringLiteral("Korvanel cannot make its folder %1: %2.")
                        .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!QFileInfo(m_folder).isDir())
        return fail(QStringLiteral("Korvanel cannot make its folder %1: a file of that name is "
                                   "in the way.")
                        .arg(m_folder));
    return true;
}

bool FolderSetUp::seed(const QString& name) {
    const QString target = m_folder + u'/' + name;
    if (QFileInfo::exists(resolveFileName(target)))
        return true;
    const QString source =
        resolveFileName(FolderRule::installedDefaults(m_executableDir) + u'/' + name);
    if (!QFileInfo::exists(source))
        return fail(QStringLiteral("The installed file %1 is missing; install Korvanel again.")
                        .arg(source));
    // A start at the same moment may put its copy in place first; this one then finds it.
    if (copyInPlace(source, target) || QFileInfo::exists(target))
        return true;
    return fail(QStringLiteral("Korvanel cannot copy %1 into its folder %2.").arg(name, m_folder));
}

// A catalogue that a compaction left under another name is brought back first; while one is
// still there under another name, no empty catalogue takes its place, and the start-up says
// where the records are.
bool FolderSetUp::catalogueMaySeed() const {
    const QString appDir = appDirFrom(m_folder);
    try {
        CatalogueRecovery::finishInterruptedCompaction(appDir);
    } catch (const DatabaseError&) {
        // The start-up tries again and tells the user what stands in the way.
        return false;
    }
    return CatalogueRecovery::advice(appDir).isEmpty();
}

// The program no longer runs from the user's folder; a copy left there would never get a
// security fix.
void FolderSetUp::removeStaleProgram() const {
    QDir folder(m_folder);
    QStringList stale = folder.entryList({StaleProgramCopies}, QDir::Files | QDir::Hidden);
    if (QFileInfo(folder.filePath(StaleProgram)).isFile())
        stale << StaleProgram;
    for (const QString& name : stale) {
        if (!folder.remove(name))
            std::fprintf(stderr, "korvanel: cannot remove the old copy of the program %s\n",
                         qPrintable(folder.filePath(name)));
    }
}

bool FolderSetUp::fail(const QString& text) {
    m_failure = text;
    return false;
}
