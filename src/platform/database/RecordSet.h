// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/KeysetQueries.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Database;
class SqlStatement;

// The rows of a record source with at most one current row. It never reads the whole result:
// it holds a window of rows around the current one and fetches the next window from the
// current row's order key, so opening and moving cost the same at any size and depth.
// A bookmark is the row's rowid. Every failure raises DatabaseError.
class RecordSet {
public:
    // Opens the selection on the database and makes its first row current.
    RecordSet(Database& database, const Selection& selection);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // True when no row is current: the set is empty, or the position is past either end.
    bool AtEnd() const;
    bool CanUpdate() const;
    bool isAdding() const { return m_mode == Mode::Adding; }

    qint64 Bookmark() const;
    // Makes the row with this bookmark current again; fails when the row no longer exists.
    void SetBookmark(qint64 bookmark);
    // The same, answering false and leaving the position as it was when the row is not in the
    // set.
    bool returnToBookmark(qint64 bookmark);

    // The field of the current row, or of the new or edited row being written. Text comes as
    // QString, Yes/No as bool, a field not yet written in a new row as an invalid QVariant.
    QVariant FieldValue(const QString& field) const;
    // Takes effect on SaveRecord; needs BeginNewRecord or BeginEditRecord first.
    void SetFieldValue(const QString& field, const QVariant& value);

    // Starts a new row holding the database's defaults; the position underneath stays.
    void BeginNewRecord();
    void BeginEditRecord();
    // Writes the new or edited row, which becomes the current row. An edited row gets only the
    // fields that differ from the row as it was shown; when another program changed one of
    // those meanwhile, nothing is written.
    void SaveRecord();
    // The fields another program had changed in the row that the latest SaveRecord wrote; the
    // save kept those changes.
    const QStringList& changedElsewhere() const { return m_changedElsewhere; }
    // Drops a new or edited row that was not saved.
    void CancelUpdate();
    // Deletes the current row; moving next or previous goes on from where it stood.
    void DeleteRecord();

    void MoveToFirst();
    void MoveToPrevious();
    void MoveToNext();
    void MoveToLast();
    // Fetches the rows the next move in the direction of the last one will show, when the
    // current row is the last of those at hand, and the fields of the next one, so that the move
    // itself needs no query.
    void readAhead();

private:
    enum class Position { Row, BeforeFirst, AfterLast, Deleted };
    enum class Mode { None, Adding, Editing };
    enum class Direction { Forward, Backward };
    struct Row {
        qint64 rowid;
        QVariantList values;
        QVariantList key;
        bool hasFields; // a refill reads the entries alone; a row's fields wait until it is shown
    };

    std::vector<Row> fetch(const KeysetQueries::Query& query);
    std::vector<Row> refill(const QVariantList& key, Direction direction);
    std::vector<Row> fetchWith(SqlStatement& select, const QVariantList& values);
    QVariantList fieldsOf(const SqlStatement& select) const;
    bool readFields(Row& row);
    void readCurrent(Direction direction, Position whenNone);
    SqlStatement& statement(const QString& sql);
    int fieldIndex(const QString& field) const;
    const Row& currentRow() const;
    void requireCurrentRow() const;
    void showWindow(std::vector<Row> rows, bool atLastRow);
    void showFetched(std::vector<Row> rows, Direction direction, Position whenNone);
    void showSingleRow(qint64 rowid);
    bool windowIsStale() const;
    void writing(const QString& context, const std::function<void()>& write);
    void writeInsert();
    void writeUpdate();
    QHash<int, QVariant> changesToWrite();

    Database& m_database;
    Selection m_selection;
    QStringList m_fieldNames;
    KeysetQueries m_queries;
    std::map<QString, std::unique_ptr<SqlStatement>> m_statements;
    std::vector<int> m_fieldColumns; // where each field stands in the statements' columns

    std::vector<Row> m_window;
    size_t m_index = 0;
    Position m_position = Position::AfterLast;
    Direction m_travel = Direction::Forward;
    int m_refillRows;       // rows a refill fetches, fewer where the criteria pass few rows
    int m_refillSteps = 0;  // the engine's steps of the latest fetch
    QVariantList m_edgeKey; // key of the deleted row, from which moves go on
    quint64 m_seenChanges = 0;

    Mode m_mode = Mode::None;
    QHash<int, QVariant> m_buffer; // field index -> value written
    QStringList m_changedElsewhere;
};
