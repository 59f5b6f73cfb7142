// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/FileExists.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const QString& path) {
    // Non-blocking, so that a named pipe under one of the program's file names cannot hang
    // the program; a folder opens on this system but is no file to read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool isFile = ::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    ::close(fd);
    return isFile;
}
