// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

// Takes the write permission off a file or folder for the life of the object and gives the
// mode it had back.
class WithoutWritePermission {
public:
    WithoutWritePermission(const QString& path, mode_t mode)
        : m_path(QFile::encodeName(path)) {
        struct stat status {};
        stat(m_path.constData(), &status);
        m_mode = status.st_mode & 07777;
        chmod(m_path.constData(), mode);
    }
    ~WithoutWritePermission() { chmod(m_path.constData(), m_mode); }
    WithoutWritePermission(const WithoutWritePermission&) = delete;
    WithoutWritePermission& operator=(const WithoutWritePermission&) = delete;

private:
    QByteArray m_path;
    mode_t m_mode = 0;
};
