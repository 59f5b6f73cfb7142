// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenDescriptors.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

int countTargets(const std::function<bool(const QString&)>& matches) {
    int open = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        if (matches(QFileInfo(descriptors.filePath(name)).symLinkTarget()))
            ++open;
    }
    return open;
}

} // namespace

int OpenDescriptors::on(const QString& path) {
    // A file renamed or removed meanwhile has no canonical name; its descriptors still show
    // the name it had.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString file = canonical.isEmpty() ? path : canonical;
    return countTargets([&file](const QString& target) { return target == file; });
}

int OpenDescriptors::onDeletedIn(const QString& folder) {
    const QString within = QFileInfo(folder).canonicalFilePath() + u'/';
    return countTargets([&within](const QString& target) {
        return target.startsWith(within) && target.endsWith(QLatin1String(" (deleted)"));
    });
}
