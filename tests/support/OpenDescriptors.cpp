// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenDescriptors.h"

#include <QDir>
#include <QFileInfo>

int OpenDescriptors::on(const QString& path) {
    // A file renamed or removed meanwhile has no canonical name; its descriptors still show
    // the name it had.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString file = canonical.isEmpty() ? path : canonical;
    int open = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(descriptors.filePath(name)).symLinkTarget() == file)
            ++open;
    }
    return open;
}
