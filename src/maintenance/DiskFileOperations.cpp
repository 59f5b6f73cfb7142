// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/DiskFileOperations.h"

#include "maintenance/CatalogueCheck.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/WriterLock.h"
#include "records/CatalogueTable.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Takes the reason from errno, so nothing that may change errno can come between the failed call
// and this one, unless errno is put back first.
[[noreturn]] void fail(const QString& what) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    throw DatabaseError(QStringLiteral("%1: %2.").arg(what, reason));
}

// Serves files and folders alike: fsync accepts a descriptor opened read-only, and the caller's
// flags make the difference.
void flush(const QString& path, int flags, const QString& what) {
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        fail(what);
    if (::fsync(fd) != 0) {
        // Closing may overwrite errno, which fail() reads for its message.
        const int error = errno;
        ::close(fd);
        errno = error;
        fail(what);
    }
    ::close(fd);
}

} // namespace

// Defined here, where WriterLock is a complete type, because the unique_ptr in the header needs
// that to delete it.
DiskFileOperations::DiskFileOperations() = default;
DiskFileOperations::~DiskFileOperations() = default;

// Connections that may write take the Shared kind of this lock; compact() reads the source through
// a read-only connection, which takes none.
void DiskFileOperations::hold(const QString& path) {
    m_hold = std::make_unique<WriterLock>(path, WriterLock::Kind::Exclusive);
}

// The lock goes first, so that other writers need not wait for the clearing: destroying a jthread
// joins it, which lasts until its handle is closed.
void DiskFileOperations::release() {
    m_hold.reset();
    m_freeing.clear();
}

// Freeing the blocks of a large file (an old backup) takes the file system a tenth of a second
// per hundred megabytes. The name goes at once; a handle kept open past it moves that work to
// the last close, on a thread of its own, while the compaction goes on.
void DiskFileOperations::remove(const QString& path) {
    // A failed open is no error here, as the name can still be deleted. A symbolic link is not
    // followed, so unlink removes the link itself.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    // With a link count of 2, unlink leaves the other name and closing frees nothing, so only a
    // count of 1 is worth a thread.
    const bool lastName =
        fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
    if (::unlink(native(path).constData()) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        errno = error;
        fail(QStringLiteral("The file \"%1\" could not be deleted").arg(path));
    }
    if (lastName)
        m_freeing.emplace_back([fd] { ::close(fd); });
    else if (fd >= 0)
        ::close(fd);
}

void DiskFileOperations::compact(const QString& source, const QString& target) {
    Database::CompactDatabaseFile(source, CatalogueTable::shape(), target);
}

void DiskFileOperations::flushFile(const QString& path) {
    flush(path, O_RDONLY, QStringLiteral("The file \"%1\" could not be written to disk").arg(path));
}

void DiskFileOperations::flushFolder(const QString& path) {
    flush(path, O_RDONLY | O_DIRECTORY,
          QStringLiteral("The folder \"%1\" could not be written to disk").arg(path));
}

// Equal counts are required: 1200 records against 1199 raises an error, which stops the sequence
// before the catalogue is touched.
void DiskFileOperations::check(const QString& copy, const QString& source) {
    const qint64 copied = CatalogueCheck::recordCount(copy);
    const qint64 original = CatalogueCheck::recordCount(source);
    if (copied != original)
        throw DatabaseError(
            QStringLiteral("The compacted copy \"%1\" holds %2 records, the catalogue \"%3\" %4.")
                .arg(copy)
                .arg(copied)
                .arg(source)
                .arg(original));
}

// Fails when newName exists, so the old backup has to be removed beforehand.
void DiskFileOperations::link(const QString& existing, const QString& newName) {
    if (::link(native(existing).constData(), native(newName).constData()) != 0)
        fail(QStringLiteral("\"%1\" could not be made a second name of \"%2\"")
                 .arg(newName, existing));
}

void DiskFileOperations::rename(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("\"%1\" could not be renamed to \"%2\"").arg(from, to));
}
