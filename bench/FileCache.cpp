// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCache.h"

#include <QFile>

// Reads a file through in chunks of 1 MiB, discarding the bytes; a failed open ends the program.
void FileCache::readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
    constexpr qint64 Chunk = 1 << 20;
    while (!file.read(Chunk).isEmpty()) {
    }
}
