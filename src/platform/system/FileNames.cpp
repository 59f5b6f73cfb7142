// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString appDirFrom(const QString& executableDir) {
    if (executableDir.endsWith(QDir::separator()))
        return executableDir;
    return executableDir + QDir::separator();
}

QString resolveFileName(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QString name = info.fileName();
    if (name.isEmpty())
        return path;

    // An exact match exists and was returned above; among other-case matches the first in
    // sorted order wins, so the answer does not depend on the directory's listing order.
    QString chosen;
    const QStringList entries =
        info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (chosen.isEmpty() || entry < chosen))
            chosen = entry;
    }
    if (chosen.isEmpty())
        return path;
    return path.left(path.size() - name.size()) + chosen;
}
