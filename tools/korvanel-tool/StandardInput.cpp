// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardInput.h"

#include "Interruption.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

// Serves QIODevice reads straight from the process's input descriptor, opened read-only on
// construction.
StandardInput::StandardInput() {
    open(QIODevice::ReadOnly);
}

qint64 StandardInput::readData(char* data, qint64 maxSize) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, data, size_t(maxSize));
        if (got >= 0)
            return got;
        // A read broken off by a signal is tried again unless an interruption was requested; other
        // errors end it with -1.
        if (errno != EINTR || Interruption::requested()) {
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
}
