// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/KeysetQueries.h"

#include "platform/database/DatabaseError.h"

#include <algorithm>

namespace {

bool inEntries(const OrderShape& order, const QString& field) {
    return !order.keyOf(field).isEmpty() || order.isCopied(field);
}

bool entriesSuffice(const Selection& selection, const OrderShape& order) {
    return std::ranges::all_of(selection.conditions,
                               [&](const Selection::Condition& condition) {
                                   return inEntries(order, condition.field);
                               }) &&
           std::ranges::all_of(selection.order,
                               [&](const QString& field) { return inEntries(order, field); });
}

} // namespace

KeysetQueries::KeysetQueries(const Selection& selection, const TableShape& shape,
                             const QStringList& fields)
    : m_selection(selection)
    , m_sql(shape)
    , m_joined(!selection.conditions.isEmpty() || !selection.order.isEmpty())
    , m_entriesSuffice(m_joined && entriesSuffice(selection, shape.order))
    , m_notNull(true) {
    if (selection.table.compare(shape.table, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("The catalogue has no table %1.").arg(selection.table));
    QStringList columns{m_sql.rowid()};
    for (const QString& field : fields)
        columns << m_sql.field(field);
    m_fields = columns.join(QStringLiteral(", "));
    for (const QString& field : selection.order) {
        m_keyColumns << m_sql.compared(field);
        m_computedKey << m_sql.computed(field);
        m_notNull = m_notNull && m_sql.neverNull(field);
    }
    m_keyColumns << (m_joined ? m_sql.record() : m_sql.rowid());
    m_computedKey << m_sql.rowid();
}

QString KeysetQueries::select(const QString& condition, Direction direction) const {
    return ordered(m_fields, m_joined ? m_sql.joined() : m_sql.rowsAlone(), condition, direction);
}

// The rowid is the key's last column, read from the entries where they suffice.
QString KeysetQueries::selectEntries(const QString& condition, Direction direction) const {
    const QString from = !m_joined          ? m_sql.rowsAlone()
                         : m_entriesSuffice ? m_sql.entriesAlone()
                                            : m_sql.joined();
    return ordered(m_keyColumns.last(), from, condition, direction);
}

// The columns, then the key, of the rows that meet the condition, in the key's order, as many
// as the limit bound last.
QString KeysetQueries::ordered(const QString& columns, const QString& from,
                               const QString& condition, Direction direction) const {
    const QString descending =
        direction == Direction::Backward ? QStringLiteral(" DESC") : QString();
    QStringList order;
    for (const QString& column : m_keyColumns)
        order << column + descending;
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(columns, m_keyColumns.join(QStringLiteral(", ")), from);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
           QStringLiteral(" LIMIT ?");
}

namespace {

bool excludesText(const Selection::Condition& condition) {
    return (condition.comparison == u"<>" || condition.comparison == u"!=") &&
           condition.value.typeId() == QMetaType::QString;
}

// The texts of the run of exclusions on one field that starts at the condition.
QVariantList excludedTexts(const QList<Selection::Condition>& conditions, qsizetype from) {
    const Selection::Condition& first = conditions.at(from);
    QVariantList texts;
    for (qsizetype i = from; i < conditions.size() && excludesText(conditions.at(i)) &&
                             conditions.at(i).field.compare(first.field, Qt::CaseInsensitive) == 0;
         ++i)
        texts << conditions.at(i).value;
    return texts;
}

} // namespace

QString KeysetQueries::criteria(TextOrderSql::IndexUse use, QVariantList& values) const {
    QStringList parts;
    const QList<Selection::Condition>& conditions = m_selection.conditions;
    for (qsizetype i = 0; i < conditions.size();) {
        const Selection::Condition& condition = conditions.at(i);
        const QVariantList excluded =
            excludesText(condition) ? excludedTexts(conditions, i) : QVariantList();
        if (excluded.size() > 1) {
            parts << m_sql.differingFromAll(condition.field, excluded, values, use);
            i += excluded.size();
        } else {
            parts << m_sql.comparison(condition.field, condition.comparison, condition.value,
                                      values, use);
            ++i;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

KeysetQueries::Query KeysetQueries::first(int limit) const {
    return edge(Direction::Forward, limit);
}

KeysetQueries::Query KeysetQueries::last(int limit) const {
    return edge(Direction::Backward, limit);
}

KeysetQueries::Query KeysetQueries::after(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Forward, limit, false);
}

KeysetQueries::Query KeysetQueries::before(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Backward, limit, false);
}

KeysetQueries::Query KeysetQueries::entriesAfter(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Forward, limit, true);
}

KeysetQueries::Query KeysetQueries::entriesBefore(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Backward, limit, true);
}

// The first or last rows use the criteria as written, so that SQLite may start its walk
// where the criteria begin.
KeysetQueries::Query KeysetQueries::edge(Direction direction, int limit) const {
    Query query;
    const QString where = criteria(TextOrderSql::IndexUse::Allowed, query.values);
    query.sql = select(where, direction);
    query.values << limit;
    return query;
}

KeysetQueries::Query KeysetQueries::fromKey(const QVariantList& key, Direction direction, int limit,
                                            bool entries) const {
    Query query;
    // Walking forward, a criterion such as Artist >= 'M' would take the walk's lower bound
    // from the criterion instead of the key, so it is kept out of the index choice. Walking
    // backward, the criterion is the lower bound and the key the upper one: SQLite uses both,
    // and a walk from the first row of the selection stops at once.
    const QString where =
        criteria(direction == Direction::Forward ? TextOrderSql::IndexUse::Avoided
                                                 : TextOrderSql::IndexUse::Allowed,
                 query.values);
    QString keyCondition;
    if (m_notNull) {
        keyCondition = rowValueCondition(direction == Direction::Forward ? u'>' : u'<');
        query.values << key;
    } else {
        keyCondition = nullSafeCondition(key, direction, query.values);
    }
    const QString condition =
        where.isEmpty() ? keyCondition : QStringLiteral("%1 AND %2").arg(where, keyCondition);
    query.sql = entries ? selectEntries(condition, direction) : select(condition, direction);
    query.values << limit;
    return query;
}

QString KeysetQueries::rowValueCondition(QChar comparison) const {
    QStringList marks;
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i)
        marks << QStringLiteral("?");
    if (m_keyColumns.size() == 1)
        return QStringLiteral("%1 %2 ?").arg(m_keyColumns.first(), comparison);
    return QStringLiteral("(%1) %2 (%3)")
        .arg(m_keyColumns.join(QStringLiteral(", ")), comparison, marks.join(QStringLiteral(", ")));
}

// Rows after (or before) the key in the order ascending with NULLs first, written out term by
// term: (c1 > k1) OR (c1 = k1 AND c2 > k2) ..., where a NULL key value turns "=" into IS NULL,
// "> NULL" into IS NOT NULL and "< NULL" into no term at all.
QString KeysetQueries::nullSafeCondition(const QVariantList& key, Direction direction,
                                         QVariantList& values) const {
    QStringList terms;
    QStringList equalSoFar;
    QVariantList equalValues;
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i) {
        const QString& column = m_keyColumns.at(i);
        const bool isNull = !key.at(i).isValid();
        QString step;
        if (direction == Direction::Forward)
            step =
                isNull ? column + QStringLiteral(" IS NOT NULL") : column + QStringLiteral(" > ?");
        else if (!isNull)
            step = QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(column);
        if (!step.isEmpty()) {
            QStringList parts = equalSoFar;
            parts << step;
            terms << u'(' + parts.join(QStringLiteral(" AND ")) + u')';
            values << equalValues;
            if (!isNull)
                values << key.at(i);
        }
        equalSoFar << (isNull ? column + QStringLiteral(" IS NULL")
                              : column + QStringLiteral(" = ?"));
        if (!isNull)
            equalValues << key.at(i);
    }
    return terms.isEmpty() ? QStringLiteral("0") : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

KeysetQueries::Query KeysetQueries::fields(qint64 rowid) const {
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(m_fields, m_sql.rowsAlone(), m_sql.rowid()),
            {rowid}};
}

KeysetQueries::Query KeysetQueries::row(qint64 rowid) const {
    return {QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                .arg(m_fields, m_computedKey.join(QStringLiteral(", ")), m_sql.rowsAlone(),
                     m_sql.rowid()),
            {rowid}};
}
