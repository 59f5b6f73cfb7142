// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/FolderRule.h"

#include "platform/system/FileNames.h"
#include "state/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Chooses the folder for the program's files and judges whether a folder may hold them. folderFor
// prefers the executable's own folder when a catalogue or INI file lies there, and otherwise names
// the user's data folder. It neither creates that folder nor calls refusal, so the check is a
// separate step for the caller.
QString FolderRule::folderFor(const QString& executableDir) {
    const QString own = QDir::cleanPath(executableDir);
    return holdsProgramFiles(own) ? own : userFolder();
}

bool FolderRule::holdsProgramFiles(const QString& folder) {
    const ProgramFiles files(appDirFrom(folder));
    return QFileInfo::exists(files.catalogue()) || QFileInfo::exists(files.ini());
}

QString FolderRule::userFolder() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value counts as unset, as it would change with the working directory.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + u'/' + FolderName);
}

QString FolderRule::installedDefaults(const QString& executableDir) {
    // cleanPath folds the ".." as text: /usr/bin gives /usr/share/korvanel.
    return QDir::cleanPath(executableDir + QStringLiteral("/../share/") + FolderName);
}

QString FolderRule::refusal(const QString& folder) {
    struct stat info {};
    // stat follows symbolic links, so the owner and mode tested below are those of the link's
    // target.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("The folder %1 cannot be read: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder.").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("The folder %1 belongs to another user, who could change your "
                              "catalogue; Korvanel keeps your files only in a folder of your "
                              "own.")
            .arg(folder);
    // Either write bit is enough to refuse: mode 0755 passes, 0775 does not.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("Others may write in the folder %1, and could change your "
                              "catalogue; make it yours alone (chmod go-w) and start again.")
            .arg(folder);
    return QString();
}
