// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/RecordSet.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"

#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

// Opening reads the first row alone, as a plain query would; later windows are larger so that
// moving through many rows seldom goes back to the engine. They hold the entries alone, which
// lie together, and read each row as it is shown.
constexpr int FirstWindow = 1;
constexpr int Window = 16;
// Under criteria that pass few rows a refill scans many entries for each row it shows; the
// next refill then fetches fewer rows, so that no single move waits for a long scan. A refill
// of 16 rows that most rows pass takes a few hundred of the engine's steps, one under the
// exclusion list of nine categories several thousand.
constexpr int LeastWindow = 4;
constexpr int RefillSteps = 2000;

const QString readContext = QStringLiteral("The records could not be read");
const QString writeContext = QStringLiteral("The record could not be saved");
const QString deleteContext = QStringLiteral("The record could not be deleted");

const QString replacedFile = QStringLiteral(
    "The catalogue file was replaced after this window opened it: another copy of Korvanel has "
    "probably compacted it. Nothing was changed. Choose File > Refresh File to open the catalogue "
    "as it is now, then make the change again.");

// An absent value reads as an empty text or No in the boxes, so writing one of those back is
// no change.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) {
        const QVariant& other = a.isNull() ? b : a;
        return other.isNull() ||
               (other.typeId() == QMetaType::QString && other.toString().isEmpty()) ||
               (other.typeId() == QMetaType::Bool && !other.toBool());
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// A long text quoted in a message, cut where the reader would stop anyway.
QString shortened(const QVariant& value) {
    constexpr int Shown = 60;
    const QString text = value.toString();
    return text.size() <= Shown ? text : text.left(Shown) + QStringLiteral("...");
}

} // namespace

RecordSet::RecordSet(Database& database, const Selection& selection)
    : m_database(database)
    , m_selection(selection)
    , m_fieldNames(database.shape().fields)
    , m_queries(selection, database.orderedShape(), m_fieldNames)
    , m_refillRows(Window) {
    for (int column = 1; column <= int(m_fieldNames.size()); ++column)
        m_fieldColumns.push_back(column);
    MoveToFirst();
}

RecordSet::~RecordSet() = default;

SqlStatement& RecordSet::statement(const QString& sql) {
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found =
            m_statements
                .emplace(sql, std::make_unique<SqlStatement>(m_database.handle(), sql, readContext))
                .first;
    return *found->second;
}

std::vector<RecordSet::Row> RecordSet::fetch(const KeysetQueries::Query& query) {
    return fetchWith(statement(query.sql), query.values);
}

QVariantList RecordSet::fieldsOf(const SqlStatement& select) const {
    QVariantList values;
    values.reserve(qsizetype(m_fieldColumns.size()));
    for (int column : m_fieldColumns)
        values << select.value(column);
    return values;
}

std::vector<RecordSet::Row> RecordSet::fetchWith(SqlStatement& select, const QVariantList& values) {
    std::vector<Row> rows;
    const int keysFrom = select.columnCount() - m_queries.keyLength();
    // The entries' statements hold the rowid and the key alone.
    const bool withFields = keysFrom == 1 + int(m_fieldColumns.size());
    try {
        select.bindAll(values);
        while (select.step()) {
            Row row{select.int64(0), {}, {}, withFields};
            if (withFields)
                row.values = fieldsOf(select);
            for (int i = keysFrom; i < select.columnCount(); ++i)
                row.key << select.value(i);
            rows.push_back(std::move(row));
        }
    } catch (...) {
        select.reset();
        throw;
    }
    m_refillSteps = select.takeSteps();
    // A statement left pending would hold the file's read lock.
    select.reset();
    m_seenChanges = m_database.changeCount();
    return rows;
}

// False when the row is no longer in the table: another program deleted it after its entry
// was fetched.
bool RecordSet::readFields(Row& row) {
    const KeysetQueries::Query query = m_queries.fields(row.rowid);
    SqlStatement& select = statement(query.sql);
    try {
        select.bindAll(query.values);
        if (select.step()) {
            row.values = fieldsOf(select);
            row.hasFields = true;
        }
    } catch (...) {
        select.reset();
        throw;
    }
    select.reset();
    return row.hasFields;
}

// The rows of a refill lie all over a large file: each row's fields are read as it becomes the
// current one, so that every move reads one row instead of every sixteenth reading sixteen.
// A row deleted meanwhile gives way to the rows after it.
void RecordSet::readCurrent(Direction direction, Position whenNone) {
    if (m_position != Position::Row || m_window.at(m_index).hasFields ||
        readFields(m_window.at(m_index)))
        return;
    const QVariantList key = m_window.at(m_index).key;
    showFetched(fetch(direction == Direction::Forward ? m_queries.after(key, m_refillRows)
                                                      : m_queries.before(key, m_refillRows)),
                direction, whenNone);
}

std::vector<RecordSet::Row> RecordSet::refill(const QVariantList& key, Direction direction) {
    std::vector<Row> rows =
        fetch(direction == Direction::Forward ? m_queries.entriesAfter(key, m_refillRows)
                                              : m_queries.entriesBefore(key, m_refillRows));
    if (!rows.empty()) {
        const int stepsPerRow = std::max(1, m_refillSteps / int(rows.size()));
        m_refillRows = std::clamp(RefillSteps / stepsPerRow, LeastWindow, Window);
    }
    return rows;
}

bool RecordSet::AtEnd() const {
    return m_position == Position::BeforeFirst || m_position == Position::AfterLast;
}

bool RecordSet::CanUpdate() const {
    return !m_database.isReadOnly() && !m_database.waitsForOrder();
}

void RecordSet::requireCurrentRow() const {
    if (m_position != Position::Row)
        throw DatabaseError(m_position == Position::Deleted
                                ? QStringLiteral("The current record has been deleted.")
                                : QStringLiteral("There is no current record."));
}

const RecordSet::Row& RecordSet::currentRow() const {
    requireCurrentRow();
    return m_window.at(m_index);
}

qint64 RecordSet::Bookmark() const {
    return currentRow().rowid;
}

void RecordSet::SetBookmark(qint64 bookmark) {
    if (!returnToBookmark(bookmark))
        throw DatabaseError(QStringLiteral("The record is no longer in the catalogue."));
}

bool RecordSet::returnToBookmark(qint64 bookmark) {
    std::vector<Row> rows = fetch(m_queries.row(bookmark));
    if (rows.empty())
        return false;
    m_mode = Mode::None;
    showWindow(std::move(rows), false);
    return true;
}

int RecordSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("The catalogue has no field %1.").arg(field));
}

QVariant RecordSet::FieldValue(const QString& field) const {
    const int index = fieldIndex(field);
    if (m_mode != Mode::None && m_buffer.contains(index))
        return m_buffer.value(index);
    if (m_mode == Mode::Adding)
        return {};
    return currentRow().values.at(index);
}

void RecordSet::SetFieldValue(const QString& field, const QVariant& value) {
    const int index = fieldIndex(field);
    if (m_mode == Mode::None)
        throw DatabaseError(
            QStringLiteral("The field %1 cannot be changed: the record is not being edited.")
                .arg(field));
    m_buffer.insert(index, value);
}

void RecordSet::BeginNewRecord() {
    m_buffer.clear();
    m_mode = Mode::Adding;
}

void RecordSet::BeginEditRecord() {
    requireCurrentRow();
    m_buffer.clear();
    m_mode = Mode::Editing;
}

void RecordSet::CancelUpdate() {
    m_buffer.clear();
    m_mode = Mode::None;
}

void RecordSet::SaveRecord() {
    m_changedElsewhere.clear();
    if (m_mode == Mode::Adding)
        writing(writeContext, [this] { writeInsert(); });
    else if (m_mode == Mode::Editing)
        writing(writeContext, [this] { writeUpdate(); });
    else
        throw DatabaseError(QStringLiteral("There is no new or changed record to save."));
}

// The engine calls a replaced file read-only, which tells the user neither what happened nor
// what to do.
// A write and the order entries it changes are saved together or not at all.
void RecordSet::writing(const QString& context, const std::function<void()>& write) {
    try {
        const bool alone = !m_database.inTransaction();
        m_database.execute(QStringLiteral("SAVEPOINT record"), writeContext);
        try {
            // Held from before the stored row is read until it is written, so that another
            // program's change committed meanwhile is either kept or reported, never lost.
            m_database.takeWriteLock(context);
            write();
            m_database.placeWrittenRows();
            m_database.execute(QStringLiteral("RELEASE record"), writeContext);
        } catch (...) {
            m_database.undoSavepoint(QStringLiteral("record"), alone);
            throw;
        }
    } catch (const DatabaseError&) {
        if (m_database.fileWasReplaced())
            throw DatabaseError(replacedFile);
        throw;
    }
}

void RecordSet::writeInsert() {
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        columns << SqlStatement::quotedName(m_fieldNames.at(it.key()));
        marks << QStringLiteral("?");
        values << it.value();
    }
    const QString table = SqlStatement::quotedName(m_selection.table);
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(u','), marks.join(u','));
    SqlStatement insert(m_database.handle(), sql, writeContext);
    insert.bindAll(values);
    insert.step();
    const qint64 rowid = sqlite3_last_insert_rowid(m_database.handle());
    m_database.noteChange();
    CancelUpdate();
    showSingleRow(rowid);
}

void RecordSet::writeUpdate() {
    const qint64 rowid = currentRow().rowid;
    const QHash<int, QVariant> changes = changesToWrite();
    if (!changes.isEmpty()) {
        QStringList assignments;
        QVariantList values;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            assignments << SqlStatement::quotedName(m_fieldNames.at(it.key())) +
                               QStringLiteral(" = ?");
            values << it.value();
        }
        values << rowid;
        SqlStatement update(
            m_database.handle(),
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                .arg(SqlStatement::quotedName(m_selection.table), assignments.join(u',')),
            writeContext);
        update.bindAll(values);
        update.step();
        m_database.noteChange();
    }
    CancelUpdate();
    showSingleRow(rowid);
}

// Only the fields this window changed from the row it showed are written, so that a change
// another program made meanwhile to any other field stays. Where both changed the same field,
// nothing is written and the user is told; saving again then replaces the other change.
QHash<int, QVariant> RecordSet::changesToWrite() {
    Row& shown = m_window.at(m_index);
    QHash<int, QVariant> changes;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        if (!sameValue(it.value(), shown.values.at(it.key())))
            changes.insert(it.key(), it.value());
    }
    // Reading the stored row is the first step of saving it, and fails as saving does.
    const KeysetQueries::Query query = m_queries.row(shown.rowid);
    SqlStatement read(m_database.handle(), query.sql, writeContext);
    const std::vector<Row> stored = fetchWith(read, query.values);
    if (stored.empty())
        throw DatabaseError(QStringLiteral(
            "The record is no longer in the catalogue: another copy of Korvanel has probably "
            "deleted it. Nothing was saved. Choose File > Refresh File to read the records "
            "again."));
    QStringList clashes;
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        const QVariant& now = stored.front().values.at(i);
        if (sameValue(now, shown.values.at(i)))
            continue;
        m_changedElsewhere << m_fieldNames.at(i);
        if (changes.contains(i) && !sameValue(changes.value(i), now)) {
            clashes
                << QStringLiteral("%1 now reads \"%2\"").arg(m_fieldNames.at(i), shortened(now));
            shown.values[i] = now;
        }
    }
    if (!clashes.isEmpty())
        throw DatabaseError(
            QStringLiteral("Another copy of Korvanel changed this record after it was shown here: "
                           "%1. Nothing was saved, so that change is kept. Your text is still on "
                           "the window and replaces it when you save again or move on; to keep "
                           "the other change, type it in instead.")
                .arg(clashes.join(QStringLiteral("; "))));
    return changes;
}

void RecordSet::DeleteRecord() {
    const Row row = currentRow();
    SqlStatement remove(m_database.handle(),
                        QStringLiteral("DELETE FROM %1 WHERE rowid = ?")
                            .arg(SqlStatement::quotedName(m_selection.table)),
                        deleteContext);
    remove.bindAll({row.rowid});
    writing(deleteContext, [&remove] { remove.step(); });
    m_database.noteChange();
    CancelUpdate();
    m_window.clear();
    m_edgeKey = row.key;
    m_position = Position::Deleted;
}

void RecordSet::showSingleRow(qint64 rowid) {
    std::vector<Row> rows = fetch(m_queries.row(rowid));
    if (rows.empty())
        throw DatabaseError(QStringLiteral("The record is no longer in the catalogue."));
    showWindow(std::move(rows), false);
}

void RecordSet::showWindow(std::vector<Row> rows, bool atLastRow) {
    m_window = std::move(rows);
    m_index = atLastRow ? m_window.size() - 1 : 0;
    m_position = Position::Row;
}

bool RecordSet::windowIsStale() const {
    return m_seenChanges != m_database.changeCount();
}

// Shows the rows a move fetched, nearest first; with none the position is past an end.
void RecordSet::showFetched(std::vector<Row> rows, Direction direction, Position whenNone) {
    if (rows.empty()) {
        m_window.clear();
        m_position = whenNone;
        return;
    }
    if (direction == Direction::Backward)
        std::reverse(rows.begin(), rows.end());
    showWindow(std::move(rows), direction == Direction::Backward);
}

void RecordSet::MoveToFirst() {
    CancelUpdate();
    m_travel = Direction::Forward;
    showFetched(fetch(m_queries.first(FirstWindow)), Direction::Forward, Position::AfterLast);
}

// An empty set stands after its last row, whichever end was asked for.
void RecordSet::MoveToLast() {
    CancelUpdate();
    m_travel = Direction::Backward;
    showFetched(fetch(m_queries.last(FirstWindow)), Direction::Backward, Position::AfterLast);
}

void RecordSet::MoveToNext() {
    CancelUpdate();
    m_travel = Direction::Forward;
    if (m_position == Position::BeforeFirst)
        return MoveToFirst();
    if (m_position == Position::AfterLast)
        return;
    if (m_position == Position::Row && !windowIsStale() && m_index + 1 < m_window.size()) {
        ++m_index;
    } else {
        const QVariantList key = m_position == Position::Row ? currentRow().key : m_edgeKey;
        showFetched(refill(key, Direction::Forward), Direction::Forward, Position::AfterLast);
    }
    readCurrent(Direction::Forward, Position::AfterLast);
}

void RecordSet::MoveToPrevious() {
    CancelUpdate();
    m_travel = Direction::Backward;
    if (m_position == Position::AfterLast)
        return MoveToLast();
    if (m_position == Position::BeforeFirst)
        return;
    if (m_position == Position::Row && !windowIsStale() && m_index > 0) {
        --m_index;
    } else {
        const QVariantList key = m_position == Position::Row ? currentRow().key : m_edgeKey;
        showFetched(refill(key, Direction::Backward), Direction::Backward, Position::BeforeFirst);
    }
    readCurrent(Direction::Backward, Position::BeforeFirst);
}

// The current row stays current and first in the direction of travel, the rows fetched after it.
// The next row's fields are read too, so that the next move shows it without a query.
void RecordSet::readAhead() {
    if (m_position != Position::Row || m_mode != Mode::None || windowIsStale())
        return;
    if (m_travel == Direction::Forward && m_index + 1 == m_window.size()) {
        Row current = std::move(m_window.back());
        std::vector<Row> rows = refill(current.key, Direction::Forward);
        rows.insert(rows.begin(), std::move(current));
        showWindow(std::move(rows), false);
    } else if (m_travel == Direction::Backward && m_index == 0) {
        Row current = std::move(m_window.front());
        std::vector<Row> rows = refill(current.key, Direction::Backward);
        std::reverse(rows.begin(), rows.end());
        rows.push_back(std::move(current));
        showWindow(std::move(rows), true);
    }
    const bool forward = m_travel == Direction::Forward;
    if (forward ? m_index + 1 == m_window.size() : m_index == 0)
        return;
    // A row deleted meanwhile is left for the move, which goes on past it.
    Row& next = m_window.at(forward ? m_index + 1 : m_index - 1);
    if (!next.hasFields)
        readFields(next);
}
