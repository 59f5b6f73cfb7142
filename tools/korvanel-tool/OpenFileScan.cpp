// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenFileScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {

// Finds the processes that have a given file open by walking the descriptor folders under /proc.
// Files are compared by device and inode, not by path, so a hard link or another route to the same
// file matches too.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool holds(const QString& fdFolder, const struct stat& target) {
    // QDir::System keeps descriptors whose links lead to no path, such as sockets and pipes. A
    // folder that may not be read gives an empty list and so counts as not holding the file.
    const QStringList descriptors =
        QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : descriptors) {
        struct stat info {};
        // stat() follows the descriptor's link to the open file, even one renamed since.
        if (::stat(QFile::encodeName(fdFolder + u'/' + fd).constData(), &info) == 0 &&
            sameFile(info, target))
            return true;
    }
    return false;
}

} // namespace

QList<qint64> OpenFileScan::otherProcessesHolding(const QString& path) {
    struct stat target {};
    // A path that cannot be examined gives the same empty list as a file nobody holds.
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> holders;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && pid != self && holds(QStringLiteral("/proc/%1/fd").arg(pid), target))
            holders << pid;
    }
    return holders;
}
