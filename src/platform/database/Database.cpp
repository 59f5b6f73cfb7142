// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/OrderUpkeep.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "platform/database/WriterLock.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QByteArray sqliteHeader("SQLite format 3\0", 16);

QString quoted(const QString& path) {
    return QStringLiteral("\"%1\"").arg(path);
}

// Refuses, before SQLite sees the file, anything that SQLite would open without complaint:
// a missing file (it would create it), an empty one, or a file of another kind. Plain system
// calls, since this runs at every opening.
void checkFileHeader(const QString& path) {
    // Without blocking, so that a FIFO in the catalogue's place is refused, not waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw DatabaseError(
                QStringLiteral("The catalogue file %1 does not exist.").arg(quoted(path)));
        throw DatabaseError(QStringLiteral("The catalogue file %1 cannot be read: %2.")
                                .arg(quoted(path), qt_error_string(error)));
    }
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    const bool isFolder = known && S_ISDIR(status.st_mode);
    const bool regular = known && S_ISREG(status.st_mode);
    QByteArray header(sqliteHeader.size(), '\0');
    const ssize_t read = regular ? pread(fd, header.data(), header.size(), 0) : 0;
    const int readError = errno;
    ::close(fd);
    if (isFolder)
        throw DatabaseError(
            QStringLiteral("%1 is a folder, not a catalogue file.").arg(quoted(path)));
    if (!regular)
        throw DatabaseError(
            QStringLiteral("The catalogue file %1 cannot be read: it is not a regular file.")
                .arg(quoted(path)));
    if (read < 0)
        throw DatabaseError(QStringLiteral("The catalogue file %1 cannot be read: %2.")
                                .arg(quoted(path), qt_error_string(readError)));
    if (read == 0)
        throw DatabaseError(QStringLiteral("The catalogue file %1 is empty: it holds no catalogue.")
                                .arg(quoted(path)));
    if (header.first(read) != sqliteHeader)
        throw DatabaseError(
            QStringLiteral(
                "The file %1 is not a Korvanel catalogue (it is not an SQLite database).")
                .arg(quoted(path)));
}

// Whether the user may change the file: it and its folder (where the engine keeps its journal)
// must be writable for them, and neither may have had every write permission taken away, which
// root would otherwise write through.
bool writableForUser(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    for (const QByteArray& name : {file, folder}) {
        struct stat status {};
        if (access(name.constData(), W_OK) != 0 || stat(name.constData(), &status) != 0 ||
            (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
    }
    return true;
}

// SQLite reads the immutable flag only from a URI; the path is percent-encoded into it.
QByteArray openName(const QString& path, Database::Access access) {
    if (access != Database::Access::Immutable)
        return path.toUtf8();
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
}

int openFlags(const QString& path, Database::Access access) {
    switch (access) {
    case Database::Access::ReadWrite:
        return writableForUser(path) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    case Database::Access::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case Database::Access::Immutable:
        break;
    }
    return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
}

sqlite3* openConnection(const QString& path, const QByteArray& name, int flags) {
    // SQLite's count of the memory it uses takes a lock at every allocation, a twentieth of an
    // import's time; nothing reads it. Only possible before SQLite's first use, and harmless after.
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(noMemoryCount);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DatabaseError error = DatabaseError::fromSqlite(
            rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
            QStringLiteral("The catalogue file %1 cannot be opened").arg(quoted(path)));
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// No value when the file cannot be read: whoever asks then opens it again and hears why.
// The order is made anew, or is being made anew a chunk at a time.
bool madeWhole(OrderUpkeep::Need need) {
    return need == OrderUpkeep::Need::Rebuilding || need == OrderUpkeep::Need::Filling;
}

std::optional<qint64> dataVersionOf(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> version;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

} // namespace

Database::Database(const QString& path, const TableShape& required, Access access,
                   const std::function<void()>& beforeUpgrade, LongUpkeep longUpkeep)
    : m_path(path)
    , m_access(access)
    , m_shape(required)
    , m_longUpkeep(longUpkeep) {
    checkFileHeader(path);
    const int flags = openFlags(path, access);
    // Only a connection that may write keeps a compaction elsewhere waiting.
    if (flags & SQLITE_OPEN_READWRITE)
        m_writerLock = std::make_unique<WriterLock>(path, WriterLock::Kind::Shared);
    m_db = openConnection(path, openName(path, access), flags);
    try {
        // One transaction for the checks and the order's upkeep, so that the file is locked
        // and looked at once.
        const QString context =
            QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(path));
        SqlStatement::execute(m_db, QStringLiteral("BEGIN"), context);
        m_dataVersion = versionRead(context);
        checkCatalogue(required);
        TextOrder::registerOn(m_db);
        const bool keepsOrder = access == Access::ReadWrite && !m_shape.order.isEmpty();
        if (keepsOrder && longUpkeep != LongUpkeep::Stepwise) {
            prepareOrder(beforeUpgrade);
        } else {
            SqlStatement::execute(m_db, QStringLiteral("COMMIT"), context);
            if (keepsOrder)
                leaveOrderToSteps();
        }
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

// Read first in the opening's transaction, it takes the file's read lock once for the schema,
// the checks and the order's upkeep, and is the version of what they saw.
qint64 Database::versionRead(const QString& context) const {
    SqlStatement read(m_db, QStringLiteral("PRAGMA data_version"), context);
    read.step();
    return read.int64(0);
}

Database::~Database() {
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

void Database::checkCatalogue(const TableShape& required) {
    if (!hasTable(required.table))
        throw DatabaseError(
            QStringLiteral("The file %1 holds no table %2, so it is not a Korvanel catalogue.")
                .arg(quoted(m_path), required.table));
    for (const QString& field : required.fields) {
        if (!hasColumn(required.table, field))
            throw DatabaseError(QStringLiteral("Table %1 in the catalogue file %2 has no field %3.")
                                    .arg(required.table, quoted(m_path), field));
    }
}

// Asks the schema SQLite has already read, without preparing a statement.
bool Database::columnFacts(const QString& table, const QString& column, bool* notNull) const {
    int declaredNotNull = 0;
    const QByteArray columnName = column.toUtf8();
    // Without a column name, SQLite tells whether the table exists.
    const int rc =
        sqlite3_table_column_metadata(m_db, "main", table.toUtf8().constData(),
                                      column.isNull() ? nullptr : columnName.constData(), nullptr,
                                      nullptr, &declaredNotNull, nullptr, nullptr);
    if (notNull)
        *notNull = declaredNotNull != 0;
    if (rc == SQLITE_ERROR)
        return false;
    if (rc != SQLITE_OK)
        throw DatabaseError::fromSqlite(
            rc, sqlite3_errmsg(m_db),
            QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    return true;
}

// Without a column name, SQLite tells whether the table exists.
bool Database::hasTable(const QString& table) const {
    return columnFacts(table, QString(), nullptr);
}

bool Database::hasColumn(const QString& table, const QString& column) const {
    return columnFacts(table, column, nullptr);
}

bool Database::isReadOnly() const {
    return sqlite3_db_readonly(m_db, "main") == 1;
}

bool Database::fileWasReplaced() const {
    int moved = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

bool Database::findsFileAsOpened() const {
    if (inTransaction() || fileWasReplaced())
        return false;
    if (m_access == Access::ReadWrite && writableForUser(m_path) == isReadOnly())
        return false;
    return dataVersionOf(m_db) == m_dataVersion;
}

void Database::execute(const QString& sql, const QString& context) {
    SqlStatement::execute(m_db, sql, context);
}

void Database::BeginTransaction() {
    execute(QStringLiteral("BEGIN"), QStringLiteral("The transaction could not be started"));
}

void Database::CommitTransaction() {
    execute(QStringLiteral("COMMIT"), QStringLiteral("The changes could not be saved"));
    noteChange();
}

void Database::RollbackTransaction() {
    execute(QStringLiteral("ROLLBACK"), QStringLiteral("The changes could not be undone"));
    noteChange();
}

bool Database::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

bool Database::isNotNull(const QString& table, const QString& column) const {
    bool notNull = false;
    return columnFacts(table, column, &notNull) && notNull;
}

void Database::CompactDatabaseFile(const QString& source, const TableShape& required,
                                   const QString& target) {
    // Read-only, so that the compaction's own hold on the file does not refuse its copy.
    const Database database(source, required, Access::ReadOnly);
    if (QFileInfo::exists(target))
        throw DatabaseError(
            QStringLiteral("The compacted copy %1 cannot be written: the file already exists.")
                .arg(quoted(target)));
    // SQLite would only say that it cannot open the copy.
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &disk) == 0 &&
        (disk.f_flag & ST_RDONLY))
        throw DatabaseError(QStringLiteral("The compacted copy %1 cannot be written: its folder "
                                           "is on a read-only disk.")
                                .arg(quoted(target)));
    SqlStatement vacuum(
        database.handle(), QStringLiteral("VACUUM INTO ?"),
        QStringLiteral("The catalogue could not be compacted into %1").arg(quoted(target)));
    vacuum.bindAll({target});
    vacuum.step();
}

void Database::createCatalogue(const QString& path, const QString& schemaSql) {
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("The file %1 already exists.").arg(quoted(path)));
    sqlite3* db = openConnection(path, path.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        SqlStatement::execute(
            db, QStringLiteral("BEGIN; %1; COMMIT;").arg(schemaSql),
            QStringLiteral("The catalogue %1 could not be created").arg(quoted(path)));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

const TableShape& Database::orderedShape() {
    if (!m_orderReady && !m_orderWaits && !m_shape.order.isEmpty())
        prepareOrder({});
    return m_shape;
}

// A file this connection may write gets its order table brought up to date in one transaction;
// otherwise a temporary one is made where the file's is not up to date (the noted rows placed
// beside the file's entries, or built whole), so that what it shows is in the program's order
// all the same. At opening it carries on the transaction of the file's checks.
void Database::prepareOrder(const std::function<void()>& beforeLongWork) {
    OrderUpkeep upkeep(m_db, m_shape, m_path);
    if (!inTransaction())
        BeginTransaction();
    try {
        const OrderUpkeep::Need need = upkeep.need();
        const bool mayWrite = !isReadOnly() && m_access != Access::Immutable;
        if (mayWrite && m_longUpkeep == LongUpkeep::Elsewhere && leavesForLater(upkeep, need)) {
            // The file's entries are wrong until they are made anew: until then a selection
            // reads an empty table of this connection's own in their place.
            if (need == OrderUpkeep::Need::Rebuilding)
                upkeep.createEmptyTemporary();
            CommitTransaction();
            m_orderWaits = true;
            return;
        }
        const bool whole = madeWhole(need);
        // Placing a few rows beside the file's entries is over before a notice could be read.
        if (beforeLongWork && (whole || (!mayWrite && leavesForLater(upkeep, need))) && hasRows())
            beforeLongWork();
        if (whole)
            upkeep.rebuild(!mayWrite);
        else if (need == OrderUpkeep::Need::Placing && mayWrite)
            upkeep.place();
        else if (need == OrderUpkeep::Need::Placing)
            m_shape.order.readFrom = upkeep.placeBeside(PlacedAtOpening);
        CommitTransaction();
        m_orderBeside = need == OrderUpkeep::Need::Placing && !mayWrite;
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        noteChange();
        throw;
    }
    m_orderReady = true;
}

// Room for a chunk's pages, so that none is written to the file before its commit, which would
// keep readers out for the rest of the chunk.
void Database::leaveOrderToSteps() {
    execute(QStringLiteral("PRAGMA cache_size = -32768"),
            QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    m_orderWaits = true;
}

bool Database::leavesForLater(const OrderUpkeep& upkeep, OrderUpkeep::Need need) const {
    if (madeWhole(need))
        return rowsUpTo(PlacedAtOpening + 1) > PlacedAtOpening;
    return need == OrderUpkeep::Need::Placing &&
           upkeep.notedRows(PlacedAtOpening + 1) > PlacedAtOpening;
}

// Taking the write lock first, so that the step never fails halfway for want of it.
void Database::inWriteTransaction(const std::function<void()>& step) {
    execute(QStringLiteral("BEGIN IMMEDIATE"),
            QStringLiteral("The order of the catalogue could not be brought up to date"));
    try {
        step();
        CommitTransaction();
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        noteChange();
        throw;
    }
}

void Database::orderBroughtUpToDate() {
    m_orderWaits = false;
    m_orderReady = true;
}

std::optional<qint64> Database::dataVersion() const {
    return dataVersionOf(m_db);
}

// A fill's rows are counted by the highest rowid, a moment's work even at millions of rows; a
// fill resumed counts again the entries an earlier one copied.
qint64 Database::upkeepLeft() const {
    const OrderUpkeep upkeep(m_db, m_shape, m_path);
    const qint64 noted = 2 * upkeep.notedRows(std::numeric_limits<qint64>::max());
    if (upkeep.fillNumber() == 0)
        return noted;
    return noted + 2 * lastRow();
}

void Database::requireOrder() const {
    if (m_orderWaits)
        throw DatabaseError(QStringLiteral(
            "The records are still being put in order; they can be changed once that is done."));
}

bool Database::hasRows() const {
    return rowsUpTo(1) > 0;
}

qint64 Database::rowsUpTo(qint64 atMost) const {
    SqlStatement count(m_db,
                       QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM main.%1 LIMIT ?)")
                           .arg(SqlStatement::quotedName(m_shape.table)),
                       QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    count.bindInt64(1, atMost);
    count.step();
    return count.int64(0);
}

void Database::placeWrittenRows() {
    requireOrder();
    OrderUpkeep(m_db, orderedShape(), m_path).place();
}

void Database::beginBulkWrite() {
    requireOrder();
    OrderUpkeep(m_db, orderedShape(), m_path).suspendTriggers();
}

qint64 Database::lastRow() const {
    SqlStatement last(m_db,
                      QStringLiteral("SELECT ifnull(max(rowid), 0) FROM main.%1")
                          .arg(SqlStatement::quotedName(m_shape.table)),
                      QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    last.step();
    return last.int64(0);
}

void Database::endBulkWrite() {
    OrderUpkeep(m_db, orderedShape(), m_path).resumeTriggers();
}

// A write that changes nothing still takes the lock that SQLite's own writes take.
void Database::takeWriteLock(const QString& context) {
    requireOrder();
    execute(QStringLiteral("UPDATE main.%1 SET rowid = rowid WHERE 0")
                .arg(SqlStatement::quotedName(m_shape.table)),
            context);
}

void Database::notePlaced() {
    requireOrder();
    OrderUpkeep(m_db, orderedShape(), m_path).forget();
}

// Nothing is left to report when undoing fails: the write has already failed, and a
// transaction that cannot be rolled back to its savepoint is rolled back whole.
void Database::undoSavepoint(const QString& savepoint, bool alone) {
    const QByteArray name = SqlStatement::quotedName(savepoint).toUtf8();
    const bool undone =
        sqlite3_exec(m_db, "ROLLBACK TO " + name, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(m_db, "RELEASE " + name, nullptr, nullptr, nullptr) == SQLITE_OK;
    if ((!undone || alone) && inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    noteChange();
}
