#pragma once

#include "platform/database/TableShape.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class WriterLock;

// A connection to one catalogue file: the engine's side of the data control. Every failure
// raises DatabaseError with a description that names what went wrong.
class Database {
public:
    enum class Access {
        // Reads and writes, read-only when the user may not change the file; refused while
        // another copy of the program compacts the file.
        ReadWrite,
        // Never writes, and refuses a file whose unfinished transaction would need rolling back.
        ReadOnly,
        // Reads the file as it lies, ignoring any journal beside it: for a file that may be a
        // leftover, whose stale journal must neither be played back nor deleted.
        Immutable,
    };

    // Opens an existing catalogue. A missing or unreadable file, one that is not an SQLite
    // database or one without the required table and fields is refused; the file is never
    // created, and changed only through a read-write connection. A catalogue it may write gets
    // its sort keys brought up to date (prepareSortKeys), beforeUpgrade running first when that
    // means the whole table.
    Database(const QString& path, const TableShape& required, Access access = Access::ReadWrite,
             const std::function<void()>& beforeUpgrade = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }
    const TableShape& shape() const { return m_shape; }
    sqlite3* handle() const { return m_db; }
    bool isReadOnly() const;
    // True once the file opened is no longer the one under its name, as after another program
    // renamed a compacted copy into its place; the engine then refuses every write.
    bool fileWasReplaced() const;
    // True while opening the file again would find what this connection already holds: the
    // same file, the same right to write, no transaction open and nothing committed by
    // another connection since this one opened it. Reading the file again can then keep it.
    bool findsFileAsOpened() const;

    void execute(const QString& sql, const QString& context);

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool inTransaction() const;

    // Counts the changes made through this connection (writes, commits, rollbacks), so that
    // a record set knows when the rows it holds may be stale.
    quint64 changeCount() const { return m_changeCount; }
    void noteChange() { ++m_changeCount; }

    // True when the table's column is declared NOT NULL.
    bool isNotNull(const QString& table, const QString& column) const;
    // A null column asks whether the table exists.
    bool hasColumn(const QString& table, const QString& column) const;

    // The sort keys through which the table's text is ordered and compared, or nullptr when
    // the file holds none made under the current text order (its plain text is used then).
    const SortKeyShape* sortKeysOf(const QString& table) const;
    // True for the key columns of the table: the engine's own, never a field of a record.
    bool isSortKeyColumn(const QString& table, const QString& column) const;
    // Fills the keys of one row this connection has just written.
    void refreshSortKeys(const QString& table, qint64 rowid);

    // Writes a compacted copy of the catalogue at source under target, which must not exist
    // yet; the source stays in place.
    static void CompactDatabaseFile(const QString& source, const TableShape& required,
                                    const QString& target);

    // Creates a new catalogue file from the schema text; refuses a file that already exists.
    static void createCatalogue(const QString& path, const QString& schemaSql);

private:
    void checkCatalogue(const TableShape& required);
    bool columnFacts(const QString& table, const QString& column, bool* notNull) const;
    QSet<QString> schemaNames() const;
    void addSortKeys();
    void fillSortKeys(const QString& rows);
    // What the file holds of the sort keys: every part of them, made under the current text
    // order, and rows noted stale by another program's writes.
    struct SortKeyState {
        bool complete = false;
        bool current = false;
        bool stale = false;
    };
    SortKeyState sortKeyState() const;
    // Brings the sort keys of the table up to date: on a file of an older shape it adds the
    // key columns, their index and triggers and fills every key; when the text order has
    // changed (another locale or ICU version) it fills every key again; otherwise it fills
    // the keys of the rows other programs wrote. All in one transaction; beforeLongWork runs
    // first when the whole table is to be filled. A read-only file is left as it is.
    void prepareSortKeys(const SortKeyState& state, const std::function<void()>& beforeLongWork);
    bool hasRows() const;

    QString m_path;
    Access m_access;
    std::unique_ptr<WriterLock> m_writerLock;
    TableShape m_shape;
    bool m_sortKeysReady = false;
    sqlite3* m_db = nullptr;
    quint64 m_changeCount = 0;
    // What the file held for this connection once it was ready: SQLite changes the number
    // when another connection commits.
    std::optional<qint64> m_dataVersion;
};
