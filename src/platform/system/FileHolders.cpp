// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileHolders.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A lock's file as /proc/locks writes it: major and minor device number in hex, then the inode.
QString lockedFileOf(const struct stat& info) {
    return QStringLiteral("%1:%2:%3")
        .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
        .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
        .arg(info.st_ino);
}

QList<qint64> holdersOf(const QString& path, bool writing) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const QString file = lockedFileOf(info);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    QList<qint64> holders;
    // "1: FLOCK  ADVISORY  READ  4711 08:02:131090 0 EOF"; a waiting lock's line has "->",
    // a lock of an open file description no process (-1).
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        const qint64 pid = fields.size() >= 6 ? fields.at(4).toLongLong() : 0;
        if (pid > 0 && fields.at(1) != QLatin1String("->") && fields.at(5) == file &&
            (!writing || fields.at(3) == QLatin1String("WRITE")) && !holders.contains(pid))
            holders << pid;
    }
    return holders;
}

} // namespace

QList<qint64> FileHolders::lockHolders(const QString& path) {
    return holdersOf(path, false);
}

QList<qint64> FileHolders::writeLockHolders(const QString& path) {
    return holdersOf(path, true);
}

QString FileHolders::programOf(qint64 pid) {
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program replaced since it started (an upgrade) still runs under its old name.
    if (!program.isEmpty())
        return QFileInfo(program).fileName().remove(QStringLiteral(" (deleted)"));
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    return name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll().trimmed()) : QString();
}
