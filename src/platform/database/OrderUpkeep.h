// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QString>
#include <QStringList>
#include <optional>

class EntryRuns;
struct sqlite3;

// Keeps the order table of a catalogue up to date with its rows: builds it whole (on a file of
// an older shape, under a changed text order, or when the rows were renumbered behind the
// triggers' back, as VACUUM does), or places just the rows the triggers noted. A connection that
// may not write builds its own temporary table instead, or places the noted rows beside the
// file's entries; its statements then read those.
class OrderUpkeep {
public:
    // Filling: the tables were made anew and the entries of all rows are being copied in, in
    // the table's order a chunk at a time; those not copied yet follow the table's last entry.
    enum class Need { Nothing, Placing, Filling, Rebuilding };

    OrderUpkeep(sqlite3* db, const TableShape& shape, const QString& path);

    // What the file needs; reads the schema and three small tables.
    Need need() const;
    // The whole order table again; a temporary one for this connection alone, or the file's
    // own, upgrading an older file (its key columns dropped, its own tables and triggers made).
    void rebuild(bool temporary);
    // An empty temporary order table, which this connection reads in place of the file's while
    // another connection makes the file's anew.
    void createEmptyTemporary();
    // Replaces the entries of the rows noted since the last placing.
    void place();
    // For an order made a chunk at a time: the file's own tables and triggers made empty, and
    // marked as filling (an older file upgraded first). The rows other programs write meanwhile
    // are noted by the triggers as usual, and placed once the fill is done.
    void prepareFill();
    // The number the fill in progress was marked with; 0 when there is none.
    qint64 fillNumber() const;
    // Places the rows noted with the lowest rowids, at most rows of them; answers how many.
    qint64 placeSome(qint64 rows);
    // How many rows are noted, counting no further than atMost; or only those noted as new.
    qint64 notedRows(qint64 atMost) const;
    qint64 newRows(qint64 atMost) const;
    // Many new rows are made their entries first, a chunk at a time into a temporary table
    // and without the file's write lock, then sorted and copied a chunk at a time in the
    // table's order, which writes the file's pages one after the other. An entry whose row
    // another program changed meanwhile is left out, its row still noted.
    void createMade();
    // Makes the entries of the new rows after afterRow, at most rows of them; answers how many
    // rows it took, and the last of them in lastRow.
    qint64 makeSome(qint64 afterRow, qint64 rows, qint64* lastRow);
    // Sorts what was made; answers how many entries there are.
    qint64 sortMade();
    // The fill makes the entries of all rows into sorted runs outside the database, a range of
    // rowids at a time without the file's write lock, from the first row after the last range
    // (none for the first), answered by nextRow; their rows are checked against their notes
    // alone as they are copied.
    std::optional<qint64> nextRow(std::optional<qint64> afterRow) const;
    // The number of an entry's leading columns that order it; the last of them is the record.
    int keyColumns() const;
    // Makes the entries of the rows from fromRow to toRow into a run; answers how many it made.
    qint64 makeRun(EntryRuns& runs, qint64 fromRow, qint64 toRow) const;
    // Copies the next rows of the runs' entries in order, leaving out those whose rows are noted
    // as written since; answers how many it copied, and in ended whether none is left.
    qint64 copyRuns(EntryRuns& runs, qint64 rows, bool* ended);
    // Marks the fill as done: every row not noted has its entry.
    void endFill();
    // Copies the sorted entries after the first afterEntry, at most rows of them; answers how
    // many it copied. Only where othersWrote since the first entry was made is each row
    // checked.
    qint64 copySome(qint64 afterEntry, qint64 rows, bool othersWrote);
    void dropMade();
    // For a connection that may not write: the noted rows' entries held by the connection,
    // where no more than heldAtMost rows are noted; answers the subquery that reads them
    // together with the file's other entries. Else they are made in temporary tables, read
    // with the file's entries through a temporary view of the order table's name, and the
    // answer is empty.
    QString placeBeside(qint64 heldAtMost);
    // Forgets the rows noted, whose entries were written with them.
    void forget();
    // Sets the triggers aside for a write of many rows in one transaction whose writer makes
    // their entries itself, and puts them back once it has.
    void suspendTriggers();
    void resumeTriggers();

private:
    bool hasTables(const QStringList& tables) const;
    bool hasColumn(const QString& table, const QString& column) const;
    bool hasTriggers() const;
    QString readContext() const;
    qint64 countNoted(const QString& where, qint64 atMost) const;
    std::optional<QByteArray> lastKey(const EntryRuns& runs) const;
    void execute(const QString& sql) const;
    void retireOlderShape() const;
    void createEmpty();
    void createEntries(const QString& table) const;
    QStringList entryDefinitions(QStringList* key) const;
    void createTables(bool temporary) const;
    void createTriggers() const;
    QString fill(const QString& into, const QString& onlyRows) const;
    QString entriesOf(const QString& onlyRows) const;
    void placeBesideInTemp();
    QString besideSql(const QString& unnoted, const QString& placed) const;
    void fillSorted(const QString& into) const;
    QString entryColumns(QStringList* values, QStringList* sorted) const;
    QString unchangedRows(const QString& range) const;
    QString madeColumns(QString* fromMade) const;
    void placeInto(const QString& schema, const QString& noted);
    QString triggerSql(const QString& name, const QString& event, const QString& body) const;
    QString staleInsert(const QString& row, bool placed) const;

    sqlite3* m_db;
    TableShape m_shape;
    QString m_path;
};
