// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportRows.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"

#include <QStringList>

namespace {

// Rows after the key in the order the columns give, NULL first where ascending and last where
// descending: (c1 after k1) OR (c1 = k1 AND c2 after k2) ..., each term written so that a NULL
// key value still compares.
QString nullSafeAfter(const QStringList& columns, const QList<bool>& descending,
                      const QStringList& marks, const QVariantList& key, QVariantList& values) {
    QStringList terms;
    QStringList equalSoFar;
    QVariantList equalValues;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& column = columns.at(i);
        const QString& mark = marks.at(i);
        const bool isNull = !key.at(i).isValid();
        QString step;
        if (!descending.at(i))
            step = isNull ? column + QStringLiteral(" IS NOT NULL")
                          : QStringLiteral("%1 > %2").arg(column, mark);
        else if (!isNull)
            step = QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(column, mark);
        if (!step.isEmpty()) {
            terms << u'(' + (QStringList(equalSoFar) << step).join(QStringLiteral(" AND ")) + u')';
            values << equalValues;
            if (!isNull)
                values << key.at(i);
        }
        equalSoFar << (isNull ? column + QStringLiteral(" IS NULL")
                              : QStringLiteral("%1 = %2").arg(column, mark));
        if (!isNull)
            equalValues << key.at(i);
    }
    return terms.isEmpty() ? QStringLiteral("0") : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

ReportRows::ReportRows(Database& database, const QString& table, const QList<FormulaField>& fields,
                       const QList<ReportTemplate::SortKey>& sort,
                       const FormulaSql::Condition& selection,
                       const FormulaSql::Condition& selectionAfterKey, const QVariantList& after)
    : m_query(query(database, table, fields, sort, selection, selectionAfterKey, after))
    , m_statement(database.handle(), m_query.sql,
                  QStringLiteral("The records for the report could not be read"))
    , m_columns(int(fields.size())) {
    m_statement.bindAll(m_query.values);
    m_sortValues.resize(sort.size());
    m_values.resize(m_columns);
}

// Only names read from the catalogue itself reach the SQL text; the template picks among them,
// and every value of the formula and the key is bound.
ReportRows::Query ReportRows::query(Database& database, const QString& table,
                                    const QList<FormulaField>& fields,
                                    const QList<ReportTemplate::SortKey>& sort,
                                    const FormulaSql::Condition& selection,
                                    const FormulaSql::Condition& selectionAfterKey,
                                    const QVariantList& after) {
    const TextOrderSql order(database.orderedShape());
    QStringList columns;
    for (const FormulaField& field : fields)
        columns << order.field(field.name);
    columns << order.record();
    for (const QString& key : sortColumns(order, fields, sort))
        columns << key;
    Query result;
    QStringList conditions;
    // Going on from a key, the key bounds the walk and the formula only filters.
    const FormulaSql::Condition& formula = after.isEmpty() ? selection : selectionAfterKey;
    if (!formula.sql.isEmpty()) {
        conditions << formula.sql;
        result.values << formula.values;
    }
    if (!after.isEmpty())
        conditions << afterKey(database, table, order, fields, sort, after, result.values);
    result.sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), order.joined());
    if (!conditions.isEmpty())
        result.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    result.sql += QStringLiteral(" ORDER BY ") + orderBy(order, fields, sort);
    return result;
}

// What each sort field is ordered by: its sort key or copy in the order's entries, which are
// kept in the order of the first keys, else the field itself.
QStringList ReportRows::sortColumns(const TextOrderSql& order, const QList<FormulaField>& fields,
                                    const QList<ReportTemplate::SortKey>& sort) {
    QStringList columns;
    for (const ReportTemplate::SortKey& key : sort)
        columns << order.compared(fields.at(key.field).name);
    return columns;
}

QString ReportRows::orderBy(const TextOrderSql& order, const QList<FormulaField>& fields,
                            const QList<ReportTemplate::SortKey>& sort) {
    const QStringList columns = sortColumns(order, fields, sort);
    QStringList terms;
    // Sort keys order by their bytes; texts without one by the text order.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const FormulaField& field = fields.at(sort.at(i).field);
        const bool text = field.type == FormulaField::Type::Text && !order.isKeyed(field.name);
        terms << (text ? TextOrderSql::collated(columns.at(i)) : columns.at(i)) +
                     (sort.at(i).descending ? QStringLiteral(" DESC") : QString());
    }
    terms << order.record();
    return terms.join(QStringLiteral(", "));
}

// Ascending keys that cannot be NULL compare as one row value, which SQLite turns into a range
// of the entries' order; others are written out term by term.
QString ReportRows::afterKey(Database& database, const QString& table, const TextOrderSql& order,
                             const QList<FormulaField>& fields,
                             const QList<ReportTemplate::SortKey>& sort, const QVariantList& key,
                             QVariantList& values) {
    QStringList keyColumns = sortColumns(order, fields, sort);
    QList<bool> descending;
    QStringList marks;
    bool rowValue = true;
    for (qsizetype i = 0; i < sort.size(); ++i) {
        const ReportTemplate::SortKey& sortKey = sort.at(i);
        const FormulaField& field = fields.at(sortKey.field);
        const bool text = field.type == FormulaField::Type::Text && !order.isKeyed(field.name);
        descending << sortKey.descending;
        marks << (text ? TextOrderSql::collated(QStringLiteral("?")) : QStringLiteral("?"));
        rowValue = rowValue && !sortKey.descending &&
                   (order.neverNull(field.name) || database.isNotNull(table, field.name));
    }
    keyColumns << order.record();
    descending << false;
    marks << QStringLiteral("?");
    if (!rowValue)
        return nullSafeAfter(keyColumns, descending, marks, key, values);
    values << key;
    return QStringLiteral("(%1) > (%2)")
        .arg(keyColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

bool ReportRows::next() {
    m_onRow = m_statement.step();
    if (!m_onRow)
        return false;
    for (int i = 0; i < m_columns; ++i)
        m_values[i] = m_statement.value(i);
    m_rowid = m_statement.int64(m_columns);
    for (qsizetype i = 0; i < m_sortValues.size(); ++i)
        m_sortValues[i] = m_statement.value(m_columns + 1 + int(i));
    return true;
}

QVariantList ReportRows::key() const {
    QVariantList key = m_sortValues;
    key << m_rowid;
    return key;
}

// A statement over the whole table names its columns and their types without reading a row,
// and costs less to prepare than the table_info pragma.
QList<FormulaField> ReportRows::fieldsOf(Database& database, const QString& table) {
    const SqlStatement columns(
        database.handle(), QStringLiteral("SELECT * FROM %1").arg(SqlStatement::quotedName(table)),
        QStringLiteral("The fields of table %1 could not be read").arg(table));
    QList<FormulaField> fields;
    for (int column = 0; column < columns.columnCount(); ++column) {
        const QString name = columns.columnName(column);
        if (database.shape().order.retiredColumns.contains(name, Qt::CaseInsensitive))
            continue;
        const bool yesNo = SqlStatement::isYesNoType(columns.declaredType(column));
        fields << FormulaField{name, yesNo ? FormulaField::Type::YesNo : FormulaField::Type::Text};
    }
    return fields;
}
