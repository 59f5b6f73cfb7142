// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueBackup.h"

#include "CatalogueHolder.h"
#include "DiskSync.h"
#include "OpenFileScan.h"
#include "PartFile.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

Connection open(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Connection connection(db, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw DatabaseError::fromSqlite(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                                        QStringLiteral("\"%1\" cannot be opened").arg(path));
    sqlite3_extended_result_codes(db, 1);
    return connection;
}

// A program that saves often keeps the file locked for a moment at each save; looking again
// every millisecond finds the gaps between saves, where SQLite's own growing waits can miss
// them for seconds. Gives up after about ten seconds.
int pollEveryMillisecond(void*, int attempts) {
    sqlite3_sleep(1);
    return attempts < 10000 ? 1 : 0;
}

// Copies all of source into target; the result code of the last step.
int copyAll(sqlite3* target, sqlite3* source) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return sqlite3_extended_errcode(target);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE ? finished : stepped;
}

QString journalMode(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return mode.toLower();
}

// A file marked for a write-ahead log starts a -wal and a -shm file beside it at its next
// opening, under whatever name it has then, and keeps committed changes in them. Back in
// rollback-journal mode SQLite writes the log into the file and removes both, which it can
// only while no other connection has the file open: false then.
bool leaveWriteAheadLog(sqlite3* db) {
    if (journalMode(db) != QLatin1String("wal"))
        return true;
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    return journalMode(db) != QLatin1String("wal");
}

qint64 recordCount(Database& database) {
    SqlStatement count(
        database.handle(), QStringLiteral("SELECT count(*) FROM Audio"),
        QStringLiteral("The records of %1 could not be counted").arg(database.path()));
    count.step();
    return count.int64(0);
}

// The copy must open as a catalogue, pass SQLite's quick check and hold the records counted.
void check(const QString& path, qint64 expected) {
    Database copy(path, CatalogueTable::shape(), Database::Access::ReadOnly);
    SqlStatement quickCheck(copy.handle(), QStringLiteral("PRAGMA quick_check"),
                            QStringLiteral("%1 could not be checked").arg(path));
    const QString verdict = quickCheck.step() ? quickCheck.value(0).toString() : QString();
    if (verdict != QLatin1String("ok"))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The copy %1 failed its check: %2.").arg(path, verdict));
    const qint64 found = recordCount(copy);
    if (found != expected)
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The copy %1 holds %2 records instead of %3.")
                              .arg(path)
                              .arg(found)
                              .arg(expected));
}

// The copy is written under a name of its own beside the target and takes the target's name
// only once it is checked and on the disk.
CatalogueBackup::Copy writeCopy(Database& source, const QString& target) {
    PartFile::removeLeftovers(QFileInfo(target).absolutePath());
    PartFile part(target);
    sqlite3_busy_handler(source.handle(), pollEveryMillisecond, nullptr);
    // One read transaction around the count and the copy: no other connection can commit in
    // between, so the copy holds exactly the records counted.
    source.execute(QStringLiteral("BEGIN"), QStringLiteral("The catalogue could not be read"));
    const qint64 records = recordCount(source);
    {
        const Connection copy = open(part.path(), SQLITE_OPEN_READWRITE);
        const int rc = copyAll(copy.get(), source.handle());
        if (rc != SQLITE_OK) {
            source.execute(QStringLiteral("ROLLBACK"), QString());
            throw DatabaseError::fromSqlite(
                rc, sqlite3_errmsg(copy.get()),
                QStringLiteral("The backup %1 could not be written").arg(target));
        }
        if (!leaveWriteAheadLog(copy.get()))
            throw ToolFailure(ToolFailure::Failed,
                              QStringLiteral("The backup %1 could not be taken out of "
                                             "write-ahead-log mode.")
                                  .arg(target));
    }
    source.execute(QStringLiteral("COMMIT"), QStringLiteral("The catalogue could not be read"));
    check(part.path(), records);
    DiskSync::file(part.path());
    if (!part.rename())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The backup cannot be named %1: the file exists or the "
                                         "folder refuses it.")
                              .arg(target));
    DiskSync::folderOf(target);
    return {target, records};
}

// Names what holds the catalogue, so that the user knows what to close.
QString heldBy(qint64 pid, const QString& catalogue) {
    const CatalogueHolder holder = CatalogueHolder::of(pid);
    switch (holder.kind) {
    case CatalogueHolder::Kind::Korvanel:
        return QStringLiteral("%1 has the catalogue %2 open. Close Korvanel and run restore "
                              "again; nothing was changed.")
            .arg(holder.named(), catalogue);
    case CatalogueHolder::Kind::Tool:
        return QStringLiteral("%1 is working on the catalogue %2. Let it finish, then run "
                              "restore again; nothing was changed.")
            .arg(holder.named(), catalogue);
    case CatalogueHolder::Kind::Other:
        break;
    }
    QString who = holder.named();
    who[0] = who.at(0).toUpper();
    return QStringLiteral("%1 has the catalogue %2 open. Close that program and run restore "
                          "again; nothing was changed.")
        .arg(who, catalogue);
}

// A catalogue too damaged to be copied is not written over: the user moves it aside first, so
// that nothing of it is lost.
CatalogueBackup::Copy keepAsItIs(const QString& catalogue, const QString& keptCopy) {
    try {
        return CatalogueBackup::backUp(catalogue, keptCopy);
    } catch (const DatabaseError& error) {
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 The catalogue as it stands cannot be kept in a "
                                         "copy, so it is left as it is: move it out of the "
                                         "folder and run restore again.")
                              .arg(error.description()));
    }
}

} // namespace

QString CatalogueBackup::defaultName(const QDateTime& time) {
    return QStringLiteral("korvanel-backup-%1.mdb")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

QString CatalogueBackup::keptName(const QDateTime& time) {
    return QStringLiteral("korvanel-before-restore-%1.mdb")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

CatalogueBackup::Copy CatalogueBackup::backUp(const QString& catalogue, const QString& target) {
    Database source(catalogue, CatalogueTable::shape(), Database::Access::ReadOnly);
    if (QFileInfo::exists(target))
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("The backup %1 already exists; it is left as it is.").arg(target));
    return writeCopy(source, target);
}

CatalogueBackup::Copy CatalogueBackup::restore(const QString& catalogue, const QString& backup,
                                               const QString& keptCopy) {
    if (QFileInfo::exists(catalogue) &&
        QFileInfo(catalogue).canonicalFilePath() == QFileInfo(backup).canonicalFilePath())
        throw ToolFailure(
            ToolFailure::Usage,
            QStringLiteral("%1 is the catalogue itself, not a backup of it.").arg(backup));
    Database from(backup, CatalogueTable::shape(), Database::Access::ReadOnly);
    const qint64 records = recordCount(from);
    check(backup, records);
    const QList<qint64> holders = OpenFileScan::otherProcessesHolding(catalogue);
    if (!holders.isEmpty())
        throw ToolFailure(ToolFailure::InUse, heldBy(holders.first(), catalogue));
    const bool replaces = QFileInfo::exists(catalogue);
    Copy kept;
    {
        // No wait: the write takes the catalogue's exclusive lock at once or not at all.
        const Connection target = open(catalogue, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_busy_timeout(target.get(), 0);
        if (!leaveWriteAheadLog(target.get()))
            throw ToolFailure(ToolFailure::InUse,
                              QStringLiteral("Another program has the catalogue %1 open in "
                                             "write-ahead-log (WAL) mode. Close that program "
                                             "and run restore again; nothing was changed.")
                                  .arg(catalogue));
        if (replaces)
            kept = keepAsItIs(catalogue, keptCopy);
        const int rc = copyAll(target.get(), from.handle());
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw ToolFailure(ToolFailure::InUse,
                              QStringLiteral("Another program is writing to the catalogue %1. "
                                             "Let it finish, then run restore again; nothing "
                                             "was changed.")
                                  .arg(catalogue));
        if (rc != SQLITE_OK)
            throw DatabaseError::fromSqlite(
                rc, sqlite3_errmsg(target.get()),
                QStringLiteral("The catalogue %1 could not be restored").arg(catalogue));
        // A backup made by another program may carry the log's mark into the catalogue.
        leaveWriteAheadLog(target.get());
    }
    // The journal is gone: until the folder says so on the disk, a power cut brings it back
    // and undoes the restore.
    DiskSync::folderOf(catalogue);
    check(catalogue, records);
    return {kept.path, records};
}
