// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/OrderUpkeep.h"

#include "platform/database/EntryRuns.h"
#include "platform/database/PlacedEntries.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/StreamedTable.h"
#include "platform/database/TextOrder.h"
#include "platform/database/TextOrderSql.h"

#include <QStringList>
#include <limits>
#include <sqlite3.h>

namespace {

QString name(const QString& text) {
    return SqlStatement::quotedName(text);
}

constexpr int SortThreads = 2;

// The merged runs as a table that the copies read.
constexpr const char* RunsTable = "korvanel_order_runs";

const QString upgradeContext =
    QStringLiteral("The order of the catalogue could not be brought up to date");

// The state's mark of a fill in progress: a number of its own for each fill, so that entries
// made for one that another program started again since are never copied.
const QString FillColumn = QStringLiteral("Filling");

// Adds its arguments as an entry to the runs it was registered with.
constexpr const char* AddToRun = "korvanel_add_to_run";

void addToRun(sqlite3_context* context, int count, sqlite3_value** values) {
    static_cast<EntryRuns*>(sqlite3_user_data(context))->add(count, values);
    sqlite3_result_int(context, 1);
}

} // namespace

OrderUpkeep::OrderUpkeep(sqlite3* db, const TableShape& shape, const QString& path)
    : m_db(db)
    , m_shape(shape)
    , m_path(path) {}

void OrderUpkeep::execute(const QString& sql) const {
    SqlStatement::execute(m_db, sql, upgradeContext);
}

// Asked of the schema SQLite has already read, without a statement: this runs at every opening.
bool OrderUpkeep::hasTables(const QStringList& tables) const {
    for (const QString& table : tables) {
        if (sqlite3_table_column_metadata(m_db, "main", table.toUtf8().constData(), nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

// Whether the three triggers exist, whatever the case of their names (SQLite ignores it). The
// names are matched here: a second plain statement compiles faster than a subquery matching them.
bool OrderUpkeep::hasTriggers() const {
    const OrderShape& order = m_shape.order;
    QStringList missing{order.insertTrigger, order.updateTrigger, order.deleteTrigger};
    SqlStatement read(m_db,
                      QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'trigger'"),
                      readContext());
    while (read.step()) {
        const QString trigger = read.value(0).toString();
        missing.removeIf(
            [&](const QString& name) { return name.compare(trigger, Qt::CaseInsensitive) == 0; });
    }
    return missing.isEmpty();
}

QString OrderUpkeep::readContext() const {
    return QStringLiteral("The catalogue file \"%1\" cannot be read").arg(m_path);
}

bool OrderUpkeep::hasColumn(const QString& table, const QString& column) const {
    return sqlite3_table_column_metadata(m_db, "main", table.toUtf8().constData(),
                                         column.toUtf8().constData(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr) == SQLITE_OK;
}

// VACUUM renumbers the rows of a table with gaps without any trigger seeing it: the triggers
// keep the highest rowid, which such a renumbering leaves behind, and note a new row that lands
// below it.
OrderUpkeep::Need OrderUpkeep::need() const {
    const OrderShape& order = m_shape.order;
    if (!hasTables({order.table, order.staleRows, order.state}))
        return Need::Rebuilding;
    for (const QString& retired : order.retiredColumns) {
        if (hasColumn(m_shape.table, retired))
            return Need::Rebuilding;
    }
    for (const QString& column :
         {QStringLiteral("Rules"), QStringLiteral("LastRow"), QStringLiteral("Renumbered")}) {
        if (!hasColumn(order.state, column))
            return Need::Rebuilding;
    }
    // Files made before fills were marked have no mark, and no fill in progress.
    const QString filling = hasColumn(order.state, FillColumn) ? QStringLiteral("s.") + FillColumn
                                                               : QStringLiteral("0");
    if (!hasTriggers())
        return Need::Rebuilding;
    SqlStatement read(
        m_db,
        QStringLiteral("SELECT s.Rules, s.Renumbered = 0 AND s.LastRow = "
                       "ifnull((SELECT max(rowid) FROM main.%1), 0), EXISTS "
                       "(SELECT 1 FROM main.%2), %4 FROM main.%3 AS s")
            .arg(name(m_shape.table), name(order.staleRows), name(order.state), filling),
        readContext());
    if (!read.step() || read.value(0).toString() != TextOrder::rules() || read.int64(1) == 0)
        return Need::Rebuilding;
    if (read.int64(3) != 0)
        return Need::Filling;
    return read.int64(2) != 0 ? Need::Placing : Need::Nothing;
}

// The columns of an entry, with the values that make them from a row and the positions of
// the primary key's columns among them.
QString OrderUpkeep::entryColumns(QStringList* values, QStringList* sorted) const {
    const OrderShape& order = m_shape.order;
    QStringList columns;
    for (const OrderShape::Keyed& keyed : order.ordered) {
        columns << name(keyed.key);
        *values << TextOrderSql::orderedKeyOf(name(keyed.field));
        *sorted << QString::number(sorted->size() + 1);
    }
    columns << name(order.record);
    *values << QStringLiteral("rowid");
    *sorted << QString::number(sorted->size() + 1);
    for (const OrderShape::Keyed& keyed : order.compared) {
        columns << name(keyed.key);
        *values << TextOrderSql::keyOf(name(keyed.field));
    }
    for (const QString& copied : order.copied) {
        columns << name(copied);
        *values << name(copied);
    }
    return columns.join(QStringLiteral(", "));
}

// The entries of the rows, in the order of the table's primary key so that it fills page by page.
QString OrderUpkeep::fill(const QString& into, const QString& onlyRows) const {
    QStringList values;
    QStringList sorted;
    const QString columns = entryColumns(&values, &sorted);
    return QStringLiteral("INSERT INTO %1 (%2) %3").arg(into, columns, entriesOf(onlyRows));
}

QString OrderUpkeep::entriesOf(const QString& onlyRows) const {
    QStringList values;
    QStringList sorted;
    entryColumns(&values, &sorted);
    return QStringLiteral("SELECT %1 FROM main.%2%3 ORDER BY %4")
        .arg(values.join(QStringLiteral(", ")), name(m_shape.table), onlyRows,
             sorted.join(QStringLiteral(", ")));
}

// A million entries are sorted in runs that spill to temporary files: sorting the runs on
// worker threads, while this one makes the keys, takes a sixth off a rebuild. Other sorts of
// the connection stay on its own thread.
void OrderUpkeep::fillSorted(const QString& into) const {
    execute(QStringLiteral("PRAGMA threads = %1").arg(SortThreads));
    execute(fill(into, QString()));
    execute(QStringLiteral("PRAGMA threads = 0"));
}

// A table of entries, clustered in the order the rows are shown.
void OrderUpkeep::createEntries(const QString& table) const {
    QStringList key;
    const QStringList columns = entryDefinitions(&key);
    execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    execute(QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                .arg(table, columns.join(QStringLiteral(", ")), key.join(QStringLiteral(", "))));
}

// The columns of an entry as a table declares them, and in key those of its primary key.
QStringList OrderUpkeep::entryDefinitions(QStringList* key) const {
    const OrderShape& order = m_shape.order;
    QStringList columns;
    for (const OrderShape::Keyed& keyed : order.ordered) {
        columns << name(keyed.key) + QStringLiteral(" BLOB NOT NULL");
        *key << name(keyed.key);
    }
    columns << name(order.record) + QStringLiteral(" INTEGER NOT NULL");
    *key << name(order.record);
    for (const OrderShape::Keyed& keyed : order.compared)
        columns << name(keyed.key) + QStringLiteral(" BLOB");
    for (const QString& copied : order.copied)
        columns << name(copied);
    return columns;
}

void OrderUpkeep::createTables(bool temporary) const {
    const OrderShape& order = m_shape.order;
    const QString schema = temporary ? QStringLiteral("temp.") : QStringLiteral("main.");
    createEntries(schema + name(order.table));
    if (temporary)
        return;
    QStringList texts;
    for (const OrderShape::Keyed& keyed : order.ordered)
        texts << name(keyed.field);
    execute(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(name(order.staleRows)));
    execute(QStringLiteral("CREATE TABLE main.%1 (%2 INTEGER PRIMARY KEY, Placed INTEGER NOT NULL, "
                           "%3)")
                .arg(name(order.staleRows), name(order.record), texts.join(QStringLiteral(", "))));
    execute(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(name(order.state)));
    execute(QStringLiteral("CREATE TABLE main.%1 (Rules TEXT NOT NULL, LastRow INTEGER NOT NULL, "
                           "Renumbered INTEGER NOT NULL DEFAULT 0, %2 INTEGER NOT NULL DEFAULT 0)")
                .arg(name(order.state), FillColumn));
}

QString OrderUpkeep::staleInsert(const QString& row, bool placed) const {
    const OrderShape& order = m_shape.order;
    QStringList columns{name(order.record), QStringLiteral("Placed")};
    QStringList values{row + QStringLiteral(".rowid"),
                       placed ? QStringLiteral("1") : QStringLiteral("0")};
    if (placed) {
        for (const OrderShape::Keyed& keyed : order.ordered) {
            columns << name(keyed.field);
            values << row + u'.' + name(keyed.field);
        }
    }
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3); ")
        .arg(name(order.staleRows), columns.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

QString OrderUpkeep::triggerSql(const QString& trigger, const QString& event,
                                const QString& body) const {
    return QStringLiteral("CREATE TRIGGER main.%1 AFTER %2 ON %3 BEGIN %4END")
        .arg(name(trigger), event, name(m_shape.table), body);
}

// Plain SQL, so that they run in whichever program writes the table.
void OrderUpkeep::createTriggers() const {
    const OrderShape& order = m_shape.order;
    const QString state = name(order.state);
    const QString maxRow =
        QStringLiteral("ifnull((SELECT max(rowid) FROM %1), 0)").arg(name(m_shape.table));
    for (const QString& trigger : {order.insertTrigger, order.updateTrigger, order.deleteTrigger})
        execute(QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(name(trigger)));
    // A new row is the highest; one that is highest yet not above the highest known was
    // renumbered down.
    execute(triggerSql(
        order.insertTrigger, QStringLiteral("INSERT"),
        staleInsert(QStringLiteral("new"), false) +
            QStringLiteral("UPDATE %1 SET Renumbered = Renumbered OR (new.rowid <= LastRow AND "
                           "new.rowid = %2), LastRow = max(LastRow, new.rowid); ")
                .arg(state, maxRow)));
    execute(triggerSql(order.updateTrigger, QStringLiteral("UPDATE"),
                       staleInsert(QStringLiteral("old"), true) +
                           staleInsert(QStringLiteral("new"), false) +
                           QStringLiteral("UPDATE %1 SET LastRow = CASE WHEN old.rowid = LastRow "
                                          "THEN %2 ELSE max(LastRow, new.rowid) END WHERE "
                                          "new.rowid <> old.rowid; ")
                               .arg(state, maxRow)));
    execute(triggerSql(order.deleteTrigger, QStringLiteral("DELETE"),
                       staleInsert(QStringLiteral("old"), true) +
                           QStringLiteral("UPDATE %1 SET LastRow = %2 WHERE LastRow = old.rowid; ")
                               .arg(state, maxRow)));
}

// Triggers and indexes first: a column they name cannot be dropped.
void OrderUpkeep::retireOlderShape() const {
    SqlStatement objects(m_db,
                         QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE type IN "
                                        "('trigger', 'index', 'table') ORDER BY type = 'table'"),
                         upgradeContext);
    QStringList drops;
    while (objects.step()) {
        const QString objectName = objects.value(1).toString();
        if (m_shape.order.retiredObjects.contains(objectName, Qt::CaseInsensitive))
            drops << QStringLiteral("DROP %1 main.%2")
                         .arg(objects.value(0).toString().toUpper(), name(objectName));
    }
    objects.reset();
    for (const QString& drop : drops)
        execute(drop);
    for (const QString& column : m_shape.order.retiredColumns) {
        if (hasColumn(m_shape.table, column))
            execute(QStringLiteral("ALTER TABLE main.%1 DROP COLUMN %2")
                        .arg(name(m_shape.table), name(column)));
    }
}

void OrderUpkeep::rebuild(bool temporary) {
    const OrderShape& order = m_shape.order;
    if (temporary) {
        createTables(true);
        fillSorted(QStringLiteral("temp.") + name(order.table));
        return;
    }
    createEmpty();
    fillSorted(QStringLiteral("main.") + name(order.table));
}

void OrderUpkeep::prepareFill() {
    createEmpty();
    execute(QStringLiteral("UPDATE main.%1 SET %2 = (random() & 0x7fffffffffffffff) | 1")
                .arg(name(m_shape.order.state), FillColumn));
}

qint64 OrderUpkeep::fillNumber() const {
    if (!hasColumn(m_shape.order.state, FillColumn))
        return 0;
    SqlStatement read(m_db,
                      QStringLiteral("SELECT ifnull(max(%1), 0) FROM main.%2")
                          .arg(FillColumn, name(m_shape.order.state)),
                      upgradeContext);
    read.step();
    return read.int64(0);
}

void OrderUpkeep::endFill() {
    execute(QStringLiteral("UPDATE main.%1 SET %2 = 0").arg(name(m_shape.order.state), FillColumn));
}

void OrderUpkeep::createEmpty() {
    const OrderShape& order = m_shape.order;
    retireOlderShape();
    createTables(false);
    createTriggers();
    SqlStatement state(m_db,
                       QStringLiteral("INSERT INTO main.%1 (Rules, LastRow) VALUES (?, "
                                      "ifnull((SELECT max(rowid) FROM main.%2), 0))")
                           .arg(name(order.state), name(m_shape.table)),
                       upgradeContext);
    state.bindAll({TextOrder::rules()});
    state.step();
}

void OrderUpkeep::createEmptyTemporary() {
    createTables(true);
}

void OrderUpkeep::place() {
    placeInto(QStringLiteral("main."), QString());
    forget();
}

qint64 OrderUpkeep::placeSome(qint64 rows) {
    const OrderShape& order = m_shape.order;
    SqlStatement last(m_db,
                      QStringLiteral("SELECT count(*), max(%1) FROM (SELECT %1 FROM main.%2 "
                                     "ORDER BY %1 LIMIT ?)")
                          .arg(name(order.record), name(order.staleRows)),
                      upgradeContext);
    last.bindInt64(1, rows);
    last.step();
    const qint64 placed = last.int64(0);
    const qint64 upTo = last.int64(1);
    last.reset();
    if (placed == 0)
        return 0;
    const QString noted = QStringLiteral("%1 <= %2").arg(name(order.record)).arg(upTo);
    placeInto(QStringLiteral("main."), noted);
    execute(QStringLiteral("DELETE FROM main.%1 WHERE %2").arg(name(order.staleRows), noted));
    return placed;
}

qint64 OrderUpkeep::notedRows(qint64 atMost) const {
    return countNoted(QString(), atMost);
}

// Counting stops at atMost, so that a large table is never read whole for a yes or no.
qint64 OrderUpkeep::countNoted(const QString& where, qint64 atMost) const {
    SqlStatement count(m_db,
                       QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM main.%1%2 LIMIT ?)")
                           .arg(name(m_shape.order.staleRows), where),
                       upgradeContext);
    count.bindInt64(1, atMost);
    count.step();
    return count.int64(0);
}

// The file's entries are read where they stand, but for those of the rows noted: their
// entries are made and held by the connection (see PlacedEntries), and statements read both
// through the subquery answered. The notes are copied, as a program that may write could place
// them meanwhile.
QString OrderUpkeep::placeBeside(qint64 heldAtMost) {
    const OrderShape& order = m_shape.order;
    const QString record = name(order.record);
    const QString stale = QStringLiteral("main.") + name(order.staleRows);
    SqlStatement noted(m_db, QStringLiteral("SELECT %1 FROM %2 LIMIT ?").arg(record, stale),
                       upgradeContext);
    noted.bindInt64(1, heldAtMost + 1);
    QList<qint64> records;
    while (noted.step())
        records << noted.int64(0);
    if (records.size() > heldAtMost) {
        placeBesideInTemp();
        return {};
    }
    QStringList key;
    const QStringList definitions = entryDefinitions(&key);
    SqlStatement entries(
        m_db, entriesOf(QStringLiteral(" WHERE rowid IN (SELECT %1 FROM %2)").arg(record, stale)),
        upgradeContext);
    PlacedEntries::install(m_db, definitions, int(key.size()), entries, records);
    const QString unnoted =
        QStringLiteral("NOT %1(%2)").arg(QLatin1String(PlacedEntries::NotedFunction), record);
    return u'(' + besideSql(unnoted, QLatin1String(PlacedEntries::Table)) + u')';
}

// Many entries would take more memory than the temporary tables' pages: the noted records and
// their entries are copied there, and a temporary view of the order table's name reads both.
void OrderUpkeep::placeBesideInTemp() {
    const OrderShape& order = m_shape.order;
    const QString record = name(order.record);
    const QString noted = QStringLiteral("temp.") + name(order.table + QStringLiteral("Noted"));
    const QString placed = QStringLiteral("temp.") + name(order.table + QStringLiteral("Placed"));
    execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY)").arg(noted, record));
    execute(QStringLiteral("INSERT INTO %1 SELECT %2 FROM main.%3")
                .arg(noted, record, name(order.staleRows)));
    createEntries(placed);
    execute(fill(placed, QStringLiteral(" WHERE rowid IN (SELECT %1 FROM %2)").arg(record, noted)));
    execute(QStringLiteral("CREATE VIEW temp.%1 AS %2")
                .arg(name(order.table),
                     besideSql(QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)").arg(record, noted),
                               placed)));
}

// The file's entries but for those passed over, and the placed ones. Both are in the entries'
// order, so SQLite merges their walks and sorts nothing, where a statement orders by columns it
// selects.
QString OrderUpkeep::besideSql(const QString& unnoted, const QString& placed) const {
    QStringList values;
    QStringList sorted;
    const QString columns = entryColumns(&values, &sorted);
    return QStringLiteral("SELECT %1 FROM main.%2 WHERE %3 UNION ALL SELECT %1 FROM %4")
        .arg(columns, name(m_shape.order.table), unnoted, placed);
}

// Places the noted rows that meet the condition on their notes, or all of them without one.
void OrderUpkeep::placeInto(const QString& schema, const QString& noted) {
    const OrderShape& order = m_shape.order;
    QStringList keys;
    QStringList oldKeys;
    for (const OrderShape::Keyed& keyed : order.ordered) {
        keys << name(keyed.key);
        oldKeys << TextOrderSql::orderedKeyOf(QStringLiteral("s.") + name(keyed.field));
    }
    keys << name(order.record);
    oldKeys << QStringLiteral("s.") + name(order.record);
    const QString stale = QStringLiteral("main.") + name(order.staleRows);
    const QString entries = schema + name(order.table);
    // The entry of a row written since was made from the texts the trigger kept.
    const QString also = noted.isEmpty() ? QString() : QStringLiteral(" AND s.") + noted;
    const QString only = noted.isEmpty() ? QString() : QStringLiteral(" WHERE ") + noted;
    execute(QStringLiteral("DELETE FROM %1 WHERE (%2) IN (SELECT %3 FROM %4 AS s WHERE "
                           "s.Placed <> 0%5)")
                .arg(entries, keys.join(QStringLiteral(", ")), oldKeys.join(QStringLiteral(", ")),
                     stale, also));
    execute(fill(entries, QStringLiteral(" WHERE rowid IN (SELECT %1 FROM %2%3)")
                              .arg(name(order.record), stale, only)));
}

void OrderUpkeep::suspendTriggers() {
    const OrderShape& order = m_shape.order;
    for (const QString& trigger : {order.insertTrigger, order.updateTrigger, order.deleteTrigger})
        execute(QStringLiteral("DROP TRIGGER IF EXISTS main.%1").arg(name(trigger)));
}

void OrderUpkeep::resumeTriggers() {
    const OrderShape& order = m_shape.order;
    createTriggers();
    execute(
        QStringLiteral("UPDATE main.%1 SET LastRow = ifnull((SELECT max(rowid) FROM main.%2), 0)")
            .arg(name(order.state), name(m_shape.table)));
}

namespace {

const QString made = QStringLiteral("temp.KorvanelOrderMade");
const QString sortedMade = QStringLiteral("temp.KorvanelOrderSorted");

QString textOf(const QString& field) {
    return SqlStatement::quotedName(QStringLiteral("Text") + field);
}

} // namespace

qint64 OrderUpkeep::newRows(qint64 atMost) const {
    return countNoted(QStringLiteral(" WHERE Placed = 0"), atMost);
}

void OrderUpkeep::createMade() {
    dropMade();
    QStringList values;
    QStringList sorted;
    QStringList columns{entryColumns(&values, &sorted)};
    for (const QList<OrderShape::Keyed>* keys : {&m_shape.order.ordered, &m_shape.order.compared}) {
        for (const OrderShape::Keyed& keyed : *keys)
            columns << textOf(keyed.field);
    }
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(made, columns.join(QStringLiteral(", "))));
}

std::optional<qint64> OrderUpkeep::nextRow(std::optional<qint64> afterRow) const {
    SqlStatement next(
        m_db,
        QStringLiteral("SELECT min(rowid) FROM main.%1 WHERE rowid > ?").arg(name(m_shape.table)),
        upgradeContext);
    next.bindInt64(1, afterRow.value_or(std::numeric_limits<qint64>::min()));
    next.step();
    return next.holdsInteger(0) ? std::optional<qint64>(next.int64(0)) : std::nullopt;
}

qint64 OrderUpkeep::makeSome(qint64 afterRow, qint64 rows, qint64* lastRow) {
    const OrderShape& order = m_shape.order;
    const QString noted =
        QStringLiteral("SELECT %1 FROM main.%2 WHERE Placed = 0 AND %1 > ? ORDER BY %1 LIMIT ?")
            .arg(name(order.record), name(order.staleRows));
    SqlStatement last(
        m_db, QStringLiteral("SELECT count(*), max(%1) FROM (%2)").arg(name(order.record), noted),
        upgradeContext);
    last.bindInt64(1, afterRow);
    last.bindInt64(2, rows);
    last.step();
    const qint64 taken = last.int64(0);
    *lastRow = last.int64(1);
    last.reset();
    if (taken == 0)
        return 0;
    QStringList values;
    QStringList sorted;
    QStringList columns{entryColumns(&values, &sorted)};
    for (const QList<OrderShape::Keyed>* keys : {&order.ordered, &order.compared}) {
        for (const OrderShape::Keyed& keyed : *keys) {
            columns << textOf(keyed.field);
            values << name(keyed.field);
        }
    }
    execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM main.%4 WHERE rowid IN (SELECT %5 "
                           "FROM main.%6 WHERE Placed = 0 AND %5 > %7 AND %5 <= %8)")
                .arg(made, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                     name(m_shape.table), name(order.record), name(order.staleRows))
                .arg(afterRow)
                .arg(*lastRow));
    return taken;
}

qint64 OrderUpkeep::sortMade() {
    QStringList values;
    QStringList sorted;
    entryColumns(&values, &sorted);
    // Only this connection's temporary tables are read and written, so the sort holds no lock
    // on the file however long it takes.
    execute(QStringLiteral("PRAGMA threads = %1").arg(SortThreads));
    execute(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 AS SELECT * FROM %2 ORDER BY "
                           "%3; DROP TABLE %2")
                .arg(sortedMade, made, sorted.join(QStringLiteral(", "))));
    execute(QStringLiteral("PRAGMA threads = 0"));
    SqlStatement count(m_db, QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(sortedMade),
                       upgradeContext);
    count.step();
    return count.int64(0);
}

// The made entries in the range whose rows are still noted as new and stand as they were made:
// texts compared to the letter, as a change of letter case alone is a change too.
QString OrderUpkeep::unchangedRows(const QString& range) const {
    const OrderShape& order = m_shape.order;
    QStringList same;
    for (const QList<OrderShape::Keyed>* keys : {&order.ordered, &order.compared}) {
        for (const OrderShape::Keyed& keyed : *keys)
            same << QStringLiteral("r.%1 IS m.%2 COLLATE BINARY")
                        .arg(name(keyed.field), textOf(keyed.field));
    }
    for (const QString& copied : order.copied)
        same << QStringLiteral("r.%1 IS m.%1").arg(name(copied));
    // Looked up row by row: a list of all rows noted would be built again for every chunk.
    return QStringLiteral("FROM %1 AS m JOIN main.%2 AS r ON r.rowid = m.%3 WHERE %4 AND EXISTS "
                          "(SELECT 1 FROM main.%5 AS s WHERE s.%3 = m.%3 AND s.Placed = 0) AND %6")
        .arg(sortedMade, name(m_shape.table), name(order.record), range, name(order.staleRows),
             same.join(QStringLiteral(" AND ")));
}

// The entry columns, and in fromMade the same read from the made entries m.
QString OrderUpkeep::madeColumns(QString* fromMade) const {
    QStringList values;
    QStringList sorted;
    const QString columns = entryColumns(&values, &sorted);
    QStringList fromEntries;
    for (const QString& column : columns.split(QStringLiteral(", ")))
        fromEntries << QStringLiteral("m.") + column;
    *fromMade = fromEntries.join(QStringLiteral(", "));
    return columns;
}

qint64 OrderUpkeep::copySome(qint64 afterEntry, qint64 rows, bool othersWrote) {
    const OrderShape& order = m_shape.order;
    QString fromMade;
    const QString columns = madeColumns(&fromMade);
    const QString range =
        QStringLiteral("m.rowid > %1 AND m.rowid <= %2").arg(afterEntry).arg(afterEntry + rows);
    // Each row looked up again costs more than the copy itself, and is needed only when another
    // connection may have changed it.
    const QString unchanged = othersWrote
                                  ? unchangedRows(range)
                                  : QStringLiteral("FROM %1 AS m WHERE %2").arg(sortedMade, range);
    execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 %4 ORDER BY m.rowid")
                .arg(name(order.table), columns, fromMade, unchanged));
    const qint64 copied = sqlite3_changes64(m_db);
    execute(QStringLiteral("DELETE FROM main.%1 WHERE Placed = 0 AND %2 IN (SELECT m.%2 %3)")
                .arg(name(order.staleRows), name(order.record), unchanged));
    return copied;
}

int OrderUpkeep::keyColumns() const {
    return int(m_shape.order.ordered.size()) + 1;
}

qint64 OrderUpkeep::makeRun(EntryRuns& runs, qint64 fromRow, qint64 toRow) const {
    QStringList values;
    QStringList sorted;
    entryColumns(&values, &sorted);
    // Handed to the runs inside SQLite, without a call through its interface for each column.
    sqlite3_create_function_v2(m_db, AddToRun, -1, SQLITE_UTF8, &runs, addToRun, nullptr, nullptr,
                               nullptr);
    SqlStatement rows(
        m_db,
        QStringLiteral("SELECT count(%1(%2)) FROM main.%3 WHERE rowid >= ? AND "
                       "rowid <= ?")
            .arg(QLatin1String(AddToRun), values.join(QStringLiteral(", ")), name(m_shape.table)),
        upgradeContext);
    rows.bindInt64(1, fromRow);
    rows.bindInt64(2, toRow);
    rows.step();
    const qint64 made = rows.int64(0);
    rows.reset();
    sqlite3_create_function_v2(m_db, AddToRun, -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    runs.endRun();
    return made;
}

// The key of the table's last entry, none while it is empty.
std::optional<QByteArray> OrderUpkeep::lastKey(const EntryRuns& runs) const {
    QStringList key;
    entryDefinitions(&key);
    QStringList descending;
    for (const QString& column : key)
        descending << column + QStringLiteral(" DESC");
    SqlStatement last(m_db,
                      QStringLiteral("SELECT %1 FROM main.%2 ORDER BY %3 LIMIT 1")
                          .arg(key.join(QStringLiteral(", ")), name(m_shape.order.table),
                               descending.join(QStringLiteral(", "))),
                      upgradeContext);
    if (!last.step())
        return std::nullopt;
    return runs.keyOf(last.handle());
}

// Entries at or below the table's last entry are there already, copied by another fill.
qint64 OrderUpkeep::copyRuns(EntryRuns& runs, qint64 rows, bool* ended) {
    const OrderShape& order = m_shape.order;
    QStringList values;
    QStringList sorted;
    const QString columns = entryColumns(&values, &sorted);
    const std::optional<QByteArray> last = lastKey(runs);
    qint64 taken = 0;
    *ended = false;
    const auto next = [&] {
        if (taken == rows)
            return false;
        while (runs.next()) {
            if (!last || runs.follows(*last)) {
                ++taken;
                return true;
            }
        }
        *ended = true;
        return false;
    };
    StreamedTable table(
        m_db, RunsTable, columns, next,
        [&runs](sqlite3_context* context, int index) { runs.result(context, index); });
    table.run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3 AS m WHERE NOT EXISTS "
                             "(SELECT 1 FROM main.%4 AS s WHERE s.%5 = m.%5)")
                  .arg(name(order.table), columns, QLatin1String(RunsTable), name(order.staleRows),
                       name(order.record)),
              upgradeContext);
    return sqlite3_changes64(m_db);
}

void OrderUpkeep::dropMade() {
    execute(
        QStringLiteral("DROP TABLE IF EXISTS %1; DROP TABLE IF EXISTS %2").arg(made, sortedMade));
}

void OrderUpkeep::forget() {
    const OrderShape& order = m_shape.order;
    // The triggers keep the state's highest rowid themselves.
    execute(QStringLiteral("DELETE FROM main.%1").arg(name(order.staleRows)));
}
