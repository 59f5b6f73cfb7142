#include "platform/database/Database.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "platform/database/WriterLock.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw DatabaseError(
                QStringLiteral("The catalogue file %1 does not exist.").arg(quoted(path)));
        throw DatabaseError(QStringLiteral("The catalogue file %1 cannot be read: %2.")
                                .arg(quoted(path), qt_error_string(error)));
    }
    struct stat status {};
    const bool isFolder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    QByteArray header(sqliteHeader.size(), '\0');
    const ssize_t read = isFolder ? 0 : pread(fd, header.data(), header.size(), 0);
    const int readError = errno;
    ::close(fd);
    if (isFolder)
        throw DatabaseError(
            QStringLiteral("%1 is a folder, not a catalogue file.").arg(quoted(path)));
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
std::optional<qint64> dataVersionOf(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> version;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

void executeOn(sqlite3* db, const QString& sql, const QString& context) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const DatabaseError error = DatabaseError::fromSqlite(rc, message, context);
        sqlite3_free(message);
        throw error;
    }
}

} // namespace

Database::Database(const QString& path, const TableShape& required, Access access,
                   const std::function<void()>& beforeUpgrade)
    : m_path(path)
    , m_access(access)
    , m_shape(required) {
    checkFileHeader(path);
    const int flags = openFlags(path, access);
    // Only a connection that may write keeps a compaction elsewhere waiting.
    if (flags & SQLITE_OPEN_READWRITE)
        m_writerLock = std::make_unique<WriterLock>(path, WriterLock::Kind::Shared);
    m_db = openConnection(path, openName(path, access), flags);
    try {
        // One read transaction for the checks, so that the file is locked and looked at once.
        const QString context =
            QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(path));
        executeOn(m_db, QStringLiteral("BEGIN"), context);
        checkCatalogue(required);
        TextOrder::registerOn(m_db);
        SortKeyState state;
        if (!m_shape.sortKeys.isEmpty())
            state = sortKeyState();
        executeOn(m_db, QStringLiteral("COMMIT"), context);
        m_sortKeysReady = state.current;
        if (!m_shape.sortKeys.isEmpty())
            prepareSortKeys(state, beforeUpgrade);
        // Keys that another program's writes left stale stay so on a connection that may not
        // write: its statements then compare the texts themselves.
        if (state.stale && isReadOnly())
            m_sortKeysReady = false;
        m_dataVersion = dataVersionOf(m_db);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

Database::~Database() {
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

void Database::checkCatalogue(const TableShape& required) {
    if (!hasColumn(required.table, QString()))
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
    if (!m_dataVersion || inTransaction() || fileWasReplaced())
        return false;
    if (m_access == Access::ReadWrite && writableForUser(m_path) == isReadOnly())
        return false;
    return dataVersionOf(m_db) == m_dataVersion;
}

void Database::execute(const QString& sql, const QString& context) {
    executeOn(m_db, sql, context);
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
        executeOn(db, QStringLiteral("BEGIN; %1; COMMIT;").arg(schemaSql),
                  QStringLiteral("The catalogue %1 could not be created").arg(quoted(path)));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

namespace {

QString keyAssignments(const SortKeyShape& keys) {
    QStringList assignments;
    for (const SortKeyShape::Keyed& keyed : keys.fields)
        assignments << QStringLiteral("%1 = %2(%3)")
                           .arg(SqlStatement::quotedName(keyed.key),
                                QLatin1String(TextOrder::SqlName),
                                SqlStatement::quotedName(keyed.field));
    return assignments.join(QStringLiteral(", "));
}

// Rows inserted with no key at all, or whose texts changed while their keys did not, are
// noted for the next opening: plain SQL, so it runs in whichever program writes.
QString staleRowsTrigger(const TableShape& shape, bool onInsert) {
    const SortKeyShape& keys = shape.sortKeys;
    QStringList conditions;
    QStringList fields;
    for (const SortKeyShape::Keyed& keyed : keys.fields) {
        const QString key = SqlStatement::quotedName(keyed.key);
        conditions << (onInsert ? QStringLiteral("new.%1 IS NULL").arg(key)
                                : QStringLiteral("new.%1 IS old.%1").arg(key));
        fields << SqlStatement::quotedName(keyed.field);
    }
    const QString event = onInsert
                              ? QStringLiteral("INSERT")
                              : QStringLiteral("UPDATE OF ") + fields.join(QStringLiteral(", "));
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN %4 BEGIN "
                          "INSERT OR IGNORE INTO %5 (Record) VALUES (new.rowid); END")
        .arg(SqlStatement::quotedName(onInsert ? keys.insertTrigger : keys.updateTrigger), event,
             SqlStatement::quotedName(shape.table), conditions.join(QStringLiteral(" AND ")),
             SqlStatement::quotedName(keys.staleRows));
}

} // namespace

QSet<QString> Database::schemaNames() const {
    SqlStatement names(m_db, QStringLiteral("SELECT lower(name) FROM sqlite_master"),
                       QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    QSet<QString> found;
    while (names.step())
        found.insert(names.value(0).toString());
    return found;
}

void Database::addSortKeys() {
    const SortKeyShape& keys = m_shape.sortKeys;
    const QSet<QString> names = schemaNames();
    const QString context = QStringLiteral("The catalogue could not be brought up to date");
    for (const SortKeyShape::Keyed& keyed : keys.fields) {
        if (!hasColumn(m_shape.table, keyed.key))
            execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BLOB")
                        .arg(SqlStatement::quotedName(m_shape.table),
                             SqlStatement::quotedName(keyed.key)),
                    context);
    }
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Record INTEGER PRIMARY KEY)")
                .arg(SqlStatement::quotedName(keys.staleRows)),
            context);
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Rules TEXT NOT NULL)")
                .arg(SqlStatement::quotedName(keys.rulesTable)),
            context);
    execute(staleRowsTrigger(m_shape, true), context);
    execute(staleRowsTrigger(m_shape, false), context);
    // Filling a table is quicker without an index to keep up; it is built once at the end.
    QStringList indexes = keys.retiredIndexes;
    indexes << keys.index;
    for (const QString& index : indexes) {
        if (names.contains(index.toLower()))
            execute(QStringLiteral("DROP INDEX %1").arg(SqlStatement::quotedName(index)), context);
    }
}

void Database::fillSortKeys(const QString& rows) {
    const SortKeyShape& keys = m_shape.sortKeys;
    QString sql = QStringLiteral("UPDATE %1 SET %2")
                      .arg(SqlStatement::quotedName(m_shape.table), keyAssignments(keys));
    if (!rows.isEmpty())
        sql += QStringLiteral(" WHERE rowid IN (SELECT Record FROM %1)").arg(rows);
    execute(sql, QStringLiteral("The order of the names could not be brought up to date"));
}

// Runs inside the opening's read transaction: the columns and tables from the schema SQLite
// has read, the rest in one statement.
Database::SortKeyState Database::sortKeyState() const {
    const SortKeyShape& keys = m_shape.sortKeys;
    SortKeyState state;
    const bool tables = hasColumn(keys.staleRows, QString()) &&
                        hasColumn(keys.rulesTable, QString()) &&
                        std::all_of(keys.fields.cbegin(), keys.fields.cend(),
                                    [&](const SortKeyShape::Keyed& keyed) {
                                        return hasColumn(m_shape.table, keyed.key);
                                    });
    if (!tables)
        return state;
    SqlStatement read(
        m_db,
        QStringLiteral(
            "SELECT (SELECT count(*) FROM sqlite_master WHERE lower(name) IN (?, ?, ?)), "
            "(SELECT Rules FROM %1), EXISTS (SELECT 1 FROM %2)")
            .arg(SqlStatement::quotedName(keys.rulesTable),
                 SqlStatement::quotedName(keys.staleRows)),
        QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    read.bindAll(
        {keys.index.toLower(), keys.insertTrigger.toLower(), keys.updateTrigger.toLower()});
    read.step();
    state.complete = read.int64(0) == 3;
    state.current = state.complete && read.value(1).toString() == TextOrder::rules();
    state.stale = state.current && read.int64(2) != 0;
    return state;
}

void Database::prepareSortKeys(const SortKeyState& state,
                               const std::function<void()>& beforeLongWork) {
    const SortKeyShape& keys = m_shape.sortKeys;
    if ((state.current && !state.stale) || isReadOnly())
        return;
    const bool whole = !state.current;
    const QString staleRows = SqlStatement::quotedName(keys.staleRows);
    if (whole && beforeLongWork && hasRows())
        beforeLongWork();
    BeginTransaction();
    try {
        if (whole) {
            addSortKeys();
            fillSortKeys(QString());
            QStringList columns;
            for (const QString& column : keys.indexColumns)
                columns << SqlStatement::quotedName(column);
            execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(SqlStatement::quotedName(keys.index),
                             SqlStatement::quotedName(m_shape.table),
                             columns.join(QStringLiteral(", "))),
                    QStringLiteral("The index of the catalogue could not be built"));
            const QString rulesTable = SqlStatement::quotedName(keys.rulesTable);
            execute(QStringLiteral("DELETE FROM %1").arg(rulesTable),
                    QStringLiteral("The catalogue could not be brought up to date"));
            SqlStatement rules(m_db,
                               QStringLiteral("INSERT INTO %1 (Rules) VALUES (?)").arg(rulesTable),
                               QStringLiteral("The catalogue could not be brought up to date"));
            rules.bindAll({TextOrder::rules()});
            rules.step();
        } else {
            fillSortKeys(staleRows);
        }
        execute(QStringLiteral("DELETE FROM %1").arg(staleRows),
                QStringLiteral("The catalogue could not be brought up to date"));
        CommitTransaction();
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        noteChange();
        throw;
    }
    m_sortKeysReady = true;
}

bool Database::hasRows() const {
    SqlStatement any(m_db,
                     QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)")
                         .arg(SqlStatement::quotedName(m_shape.table)),
                     QStringLiteral("The catalogue file %1 cannot be read").arg(quoted(m_path)));
    any.step();
    return any.int64(0) != 0;
}

const SortKeyShape* Database::sortKeysOf(const QString& table) const {
    if (!m_sortKeysReady || table.compare(m_shape.table, Qt::CaseInsensitive) != 0)
        return nullptr;
    return &m_shape.sortKeys;
}

bool Database::isSortKeyColumn(const QString& table, const QString& column) const {
    return table.compare(m_shape.table, Qt::CaseInsensitive) == 0 && m_shape.sortKeys.isKey(column);
}

void Database::refreshSortKeys(const QString& table, qint64 rowid) {
    const SortKeyShape* keys = sortKeysOf(table);
    if (!keys)
        return;
    const QString context = QStringLiteral("The record's place in the order could not be saved");
    SqlStatement fill(m_db,
                      QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(SqlStatement::quotedName(m_shape.table), keyAssignments(*keys)),
                      context);
    fill.bindAll({rowid});
    fill.step();
    SqlStatement forget(m_db,
                        QStringLiteral("DELETE FROM %1 WHERE Record = ?")
                            .arg(SqlStatement::quotedName(keys->staleRows)),
                        context);
    forget.bindAll({rowid});
    forget.step();
}
