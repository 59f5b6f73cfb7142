// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/WriterLock.h"

#include "platform/database/DatabaseError.h"
#include "platform/system/FileHolders.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(path);
}

// Only the program and its tool take the folder's lock; the tool is told apart by its name,
// since it is closed in another way than a window.
QString refusal(const QString& path, const QString& folder, WriterLock::Kind kind) {
    if (kind == WriterLock::Kind::Shared)
        return QStringLiteral("The catalogue file %1 is being compacted by another copy of "
                              "Korvanel; open it again once the compaction has finished.")
            .arg(quoted(path));
    for (const qint64 holder : FileHolders::lockHolders(folder)) {
        if (FileHolders::programOf(holder) == QLatin1String("korvanel-tool"))
            return QStringLiteral("korvanel-tool (process %1) is working on the catalogue file "
                                  "%2. Let it finish, then compact the file again.")
                .arg(holder)
                .arg(quoted(path));
    }
    return QStringLiteral("Another copy of Korvanel has the catalogue file %1 open. Close that "
                          "copy of Korvanel, then compact the file again.")
        .arg(quoted(path));
}

} // namespace

WriterLock::WriterLock(const QString& path, Kind kind) {
    // The folder of the file itself, where a link names one elsewhere: every copy of the
    // program locks the same folder, whichever name it opened the file by.
    const QFileInfo file(path);
    const QString folder =
        QFileInfo(file.canonicalFilePath().isEmpty() ? path : file.canonicalFilePath())
            .absolutePath();
    m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be entered but not listed cannot be locked; the catalogue in it still
    // opens, and only a compaction, which must write there, is refused.
    if (m_folder < 0 && kind == Kind::Shared)
        return;
    if (m_folder < 0)
        throw DatabaseError(QStringLiteral("The folder %1 of the catalogue file cannot be "
                                           "opened: %2.")
                                .arg(quoted(folder), QString::fromLocal8Bit(std::strerror(errno))));
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (::flock(m_folder, operation) != 0) {
        const int error = errno;
        ::close(m_folder);
        m_folder = -1;
        if (error == EWOULDBLOCK)
            throw DatabaseError(refusal(path, folder, kind));
        // A file system without locks: as above, only the compaction needs one.
        if (kind == Kind::Shared)
            return;
        throw DatabaseError(QStringLiteral("The folder %1 of the catalogue file cannot be "
                                           "locked: %2.")
                                .arg(quoted(folder), QString::fromLocal8Bit(std::strerror(error))));
    }
    if (kind == Kind::Exclusive) {
        try {
            holdWrites(path);
        } catch (...) {
            ::close(m_folder);
            throw;
        }
    }
}

WriterLock::~WriterLock() {
    if (m_writes) {
        sqlite3_exec(m_writes, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_writes);
    }
    if (m_folder >= 0)
        ::close(m_folder);
}

// A file in write-ahead-log mode keeps committed changes in its -wal file, which a copy renamed
// into its place would take for its own. The file goes back to a rollback journal, which
// writes every change into it and removes the log; that takes the only connection to it, so
// another program that holds it open refuses the compaction.
void WriterLock::leaveWriteAheadLog(const QString& path) {
    const auto mode = [this] {
        sqlite3_stmt* statement = nullptr;
        QString found;
        if (sqlite3_prepare_v2(m_writes, "PRAGMA journal_mode", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            found =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return found.toLower();
    };
    if (mode() != QLatin1String("wal"))
        return;
    sqlite3_exec(m_writes, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (mode() == QLatin1String("wal")) {
        sqlite3_close_v2(m_writes);
        m_writes = nullptr;
        throw DatabaseError(
            QStringLiteral("Another program has the catalogue file %1 open in write-ahead-log "
                           "(WAL) mode, so it cannot be compacted now. Close that program, then "
                           "compact the file again.")
                .arg(quoted(path)));
    }
}

// An open write transaction that writes nothing: readers go on, every other writer waits.
void WriterLock::holdWrites(const QString& path) {
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_writes, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(m_writes, 2000);
        leaveWriteAheadLog(path);
        rc = sqlite3_exec(m_writes, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return;
    const DatabaseError error = DatabaseError::fromSqlite(
        rc, m_writes ? sqlite3_errmsg(m_writes) : sqlite3_errstr(rc),
        QStringLiteral("The catalogue file %1 cannot be held for the compaction")
            .arg(quoted(path)));
    sqlite3_close_v2(m_writes);
    m_writes = nullptr;
    throw error;
}
