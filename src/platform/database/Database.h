// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/OrderUpkeep.h"
#include "platform/database/TableShape.h"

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

    // Where a read-write connection leaves the long upkeep of the order: building it for an older
    // or renumbered file, or placing many rows that other programs wrote.
    enum class LongUpkeep {
        // Done before the constructor returns.
        AtOpening,
        // Left to an OrderFill on another connection; until it is done this connection reads
        // the entries there are (none while the table is made anew) and refuses every write.
        Elsewhere,
        // Left to an OrderFill's steps on this connection.
        Stepwise,
    };
    // The most rows an opening puts in order at once, whatever longUpkeep says: a few
    // milliseconds' work.
    static constexpr qint64 PlacedAtOpening = 2000;

    // Opens an existing catalogue. A missing or unreadable file, one that is not an SQLite
    // database or one without the required table and fields is refused; the file is never
    // created, and changed only through a read-write connection. A read-write connection brings
    // the order table up to date (or builds its own where it may not write), beforeUpgrade
    // running first when that means the whole table.
    Database(const QString& path, const TableShape& required, Access access = Access::ReadWrite,
             const std::function<void()>& beforeUpgrade = {},
             LongUpkeep longUpkeep = LongUpkeep::AtOpening);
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
    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;

    // The table's shape, its order table ready to read: the file's own where it is up to date
    // or this connection brought it so, else one of this connection's own made now.
    const TableShape& orderedShape();
    // True while the order's long upkeep is left to an OrderFill, here or on another connection.
    bool waitsForOrder() const { return m_orderWaits; }
    // Whether the order is read from the file's entries and this connection's own together,
    // which SQLite walks in order for a selection but not for a count by groups.
    bool readsOrderBeside() const { return m_orderBeside; }
    // For the steps of that upkeep: runs the step in a write transaction of its own, and once
    // the order is brought up to date, lets this connection read and write it as usual.
    void inWriteTransaction(const std::function<void()>& step);
    void orderBroughtUpToDate();
    // What the file holds for this connection: SQLite changes the number when another
    // connection commits. None when the file cannot be read.
    std::optional<qint64> dataVersion() const;
    // About how much work the upkeep has left, in the units of OrderFill::Step::work.
    qint64 upkeepLeft() const;
    // Brings the order entries of the rows written since they were last placed up to date:
    // this connection's own writes call it before they are saved.
    void placeWrittenRows();
    // For a write of many new rows in the caller's transaction: they go in at the plain table's
    // speed, nothing noted for them, and the caller writes their entries in the order itself
    // before endBulkWrite.
    void beginBulkWrite();
    void endBulkWrite();
    // Takes the file's write lock for the transaction in progress, waiting as long as for any
    // write, before the transaction reads what it is about to change.
    void takeWriteLock(const QString& context);
    // Notes that the rows written since have their entries already, written with them.
    void notePlaced();
    // Undoes and ends the savepoint of that name, and with alone the transaction it began.
    void undoSavepoint(const QString& savepoint, bool alone);

    // Writes a compacted copy of the catalogue at source under target, which must not exist
    // yet; the source stays in place.
    static void CompactDatabaseFile(const QString& source, const TableShape& required,
                                    const QString& target);

    // Creates a new catalogue file from the schema text; refuses a file that already exists.
    static void createCatalogue(const QString& path, const QString& schemaSql);

private:
    qint64 versionRead(const QString& context) const;
    void checkCatalogue(const TableShape& required);
    bool columnFacts(const QString& table, const QString& column, bool* notNull) const;
    void prepareOrder(const std::function<void()>& beforeLongWork);
    bool leavesForLater(const OrderUpkeep& upkeep, OrderUpkeep::Need need) const;
    void requireOrder() const;
    void leaveOrderToSteps();
    bool hasRows() const;
    qint64 rowsUpTo(qint64 atMost) const;
    qint64 lastRow() const;

    QString m_path;
    Access m_access;
    std::unique_ptr<WriterLock> m_writerLock;
    TableShape m_shape;
    LongUpkeep m_longUpkeep;
    bool m_orderReady = false;
    bool m_orderWaits = false;
    bool m_orderBeside = false;
    sqlite3* m_db = nullptr;
    quint64 m_changeCount = 0;
    // What the file held for this connection as its opening read it: SQLite changes the number
    // when another connection commits.
    qint64 m_dataVersion = 0;
};
