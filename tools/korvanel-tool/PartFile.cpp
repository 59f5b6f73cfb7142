// SPDX-License-Identifier: GPL-3.0-or-later
#include "PartFile.h"

#include "ToolFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QRegularExpression PartName(QStringLiteral(R"(\.part-[A-Za-z0-9]{6}$)"));

// What a run leaves is empty or an SQLite file; another program's file of a like name is not.
bool isOurs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(16);
    return start.isEmpty() || start == QByteArray("SQLite format 3", 16);
}

// The part with what SQLite may have left beside it while writing into it.
void removeWithJournals(const QString& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm", ""})
        QFile::remove(path + QLatin1String(suffix));
}

// A lock on the open description, not the process: closing another descriptor of the file
// elsewhere in the program does not drop it, as it would drop SQLite's record locks.
int lockedDescriptor(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PartFile::PartFile(const QString& target)
    : m_target(target) {
    QTemporaryFile part(target + QStringLiteral(".part-XXXXXX"));
    if (!part.open())
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 cannot be written: %2.").arg(target, part.errorString()));
    m_path = part.fileName();
    m_lock = lockedDescriptor(m_path);
    part.setAutoRemove(m_lock < 0);
    if (m_lock < 0)
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 cannot be written: its part %2 cannot be locked.")
                              .arg(target, m_path));
}

PartFile::~PartFile() {
    if (!m_renamed)
        removeWithJournals(m_path);
    ::close(m_lock);
}

bool PartFile::rename() {
    m_renamed = !QFileInfo::exists(m_target) && QFile::rename(m_path, m_target);
    return m_renamed;
}

void PartFile::removeLeftovers(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.part-*")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        if (!PartName.match(name).hasMatch() || !isOurs(path))
            continue;
        const int fd = lockedDescriptor(path);
        if (fd < 0)
            continue;
        removeWithJournals(path);
        ::close(fd);
    }
}
