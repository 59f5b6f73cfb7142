#include "platform/database/KeysetQueries.h"

#include "platform/database/SqlStatement.h"

KeysetQueries::KeysetQueries(const RecordSource& source, bool orderKeysNotNull,
                             const QString& fields)
    : m_source(source)
    , m_notNull(orderKeysNotNull)
    , m_fields(fields) {
    for (const QString& column : source.orderColumns())
        m_keyColumns << SqlStatement::quotedName(column);
    m_keyColumns << QStringLiteral("rowid");
}

QString KeysetQueries::select(const QString& condition, Direction direction, bool limited) const {
    const QString descending =
        direction == Direction::Backward ? QStringLiteral(" DESC") : QString();
    QStringList order;
    for (const QString& column : m_keyColumns)
        order << column + descending;
    QString sql = QStringLiteral("SELECT rowid, %1, %2 FROM %3")
                      .arg(m_fields, m_keyColumns.join(QStringLiteral(", ")),
                           SqlStatement::quotedName(m_source.table()));
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (limited)
        sql += QStringLiteral(" LIMIT ?");
    return sql;
}

KeysetQueries::Query KeysetQueries::first(int limit) const {
    return edge(Direction::Forward, limit);
}

KeysetQueries::Query KeysetQueries::last(int limit) const {
    return edge(Direction::Backward, limit);
}

KeysetQueries::Query KeysetQueries::after(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Forward, limit);
}

KeysetQueries::Query KeysetQueries::before(const QVariantList& key, int limit) const {
    return fromKey(key, Direction::Backward, limit);
}

// The first or last rows use the condition as written, so that SQLite may start its index
// walk where the condition begins.
KeysetQueries::Query KeysetQueries::edge(Direction direction, int limit) const {
    const QString where = m_source.where().isEmpty() ? QString() : u'(' + m_source.where() + u')';
    return {select(where, direction, true), {limit}};
}

KeysetQueries::Query KeysetQueries::fromKey(const QVariantList& key, Direction direction,
                                            int limit) const {
    Query query;
    QString keyCondition;
    if (m_notNull) {
        keyCondition = rowValueCondition(direction == Direction::Forward ? u'>' : u'<');
        query.values = key;
    } else {
        keyCondition = nullSafeCondition(key, direction, query.values);
    }
    // Walking forward, a criterion such as Name >= 'M' would take the index's lower bound
    // from the key, so it is kept out of the index choice. Walking backward, the criterion is
    // the lower bound and the key the upper one: SQLite uses both, and a walk from the first
    // row of the selection stops at once instead of scanning every row before it.
    const QString condition =
        direction == Direction::Forward ? m_source.whereWithoutIndexUse() : m_source.where();
    const QString where = m_source.where().isEmpty()
                              ? keyCondition
                              : QStringLiteral("(%1) AND %2").arg(condition, keyCondition);
    query.sql = select(where, direction, true);
    query.values << limit;
    return query;
}

QString KeysetQueries::rowValueCondition(QChar comparison) const {
    QStringList marks;
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i)
        marks << QStringLiteral("?");
    if (m_keyColumns.size() == 1)
        return QStringLiteral("rowid %1 ?").arg(comparison);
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

KeysetQueries::Query KeysetQueries::row(qint64 rowid) const {
    return {QStringLiteral("SELECT rowid, %1, %2 FROM %3 WHERE rowid = ?")
                .arg(m_fields, m_keyColumns.join(QStringLiteral(", ")),
                     SqlStatement::quotedName(m_source.table())),
            {rowid}};
}
