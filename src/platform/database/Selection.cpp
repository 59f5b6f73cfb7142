// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Selection.h"

// Replaces in a copy, as replace changes its string in place: it's becomes 'it''s'.
QString Selection::quoted(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString Selection::conditionText(const Condition& condition) const {
    // The type decides, so a bool is written as a bare True or False, while other values go
    // between quotes as text.
    const QString value =
        condition.value.typeId() == QMetaType::Bool
            ? (condition.value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
            : quoted(condition.value.toString());
    // One arg call with all four texts fills the places in a single pass, so a %1 inside a value
    // stays as it is.
    return QStringLiteral("%1.%2 %3 %4").arg(table, condition.field, condition.comparison, value);
}

QString Selection::text() const {
    // The bare table name needs both lists empty; an order alone still gives SELECT * FROM t ORDER
    // BY t.a.
    if (conditions.isEmpty() && order.isEmpty())
        return table;
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    QStringList parts;
    for (const Condition& condition : conditions)
        parts << conditionText(condition);
    if (!parts.isEmpty())
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    QStringList columns;
    for (const QString& field : order)
        columns << table + u'.' + field;
    if (!columns.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + columns.join(QStringLiteral(", "));
    return sql;
}
