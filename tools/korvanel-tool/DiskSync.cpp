// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskSync.h"

#include "ToolFailure.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

void sync(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 could not be written to the disk.").arg(path));
}

} // namespace

void DiskSync::file(const QString& path) {
    sync(path, O_RDONLY);
}

// A linked file's names change in the folder of the file itself, where SQLite keeps its journal.
void DiskSync::folderOf(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    sync(QFileInfo(file.isEmpty() ? path : file).absolutePath(), O_RDONLY | O_DIRECTORY);
}
