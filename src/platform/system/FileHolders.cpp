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

} // namespace

QList<qint64> FileHolders::flockHolders(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const QString file = lockedFileOf(info);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    QList<qint64> holders;
    // "1: FLOCK  ADVISORY  READ  4711 08:02:131090 0 EOF"; a waiting lock's line has "->".
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields.at(1) == QLatin1String("FLOCK") && fields.at(5) == file)
            holders << fields.at(4).toLongLong();
    }
    return holders;
}

QString FileHolders::programOf(qint64 pid) {
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // A program replaced since it started (an upgrade) still runs under its old name.
    if (!program.isEmpty())
        return QFileInfo(program).fileName().remove(QStringLiteral(" (deleted)"));
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    return name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll().trimmed()) : QString();
}
