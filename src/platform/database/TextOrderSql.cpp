// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/TextOrderSql.h"

#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"

namespace {

// Builds the SQL text that reads, compares and orders fields through the entries' sort keys. Each
// piece is written with the alias of the entries or of the rows, and compared decides which of the
// two a field is read from. A comparison passes through bareComparison, which adds the operand to
// the bound values, and then through one of two wrappers that settle what NULL does. Ordered keys
// hold an empty blob for NULL while other keys keep NULL, and that difference runs through most of
// the methods.
QString name(const QString& text) {
    return SqlStatement::quotedName(text);
}

} // namespace

// The aliases go into the SQL unquoted, so they must be plain identifiers.
TextOrderSql::TextOrderSql(const TableShape& shape, const QString& entries, const QString& rows)
    : m_shape(shape)
    , m_entries(entries)
    , m_rows(rows) {}

QString TextOrderSql::joined() const {
    // CROSS JOIN keeps the entries outside, so that SQLite walks them in their order.
    return QStringLiteral("%1 AS %2 CROSS JOIN %3 AS %4 ON %4.rowid = %2.%5")
        .arg(source(), m_entries, name(m_shape.table), m_rows, name(m_shape.order.record));
}

QString TextOrderSql::entriesAlone() const {
    return QStringLiteral("%1 AS %2").arg(source(), m_entries);
}

// readFrom is a subquery, so it goes in as it stands; quoting would turn it into a name.
QString TextOrderSql::source() const {
    const OrderShape& order = m_shape.order;
    return order.readFrom.isEmpty() ? name(order.table) : order.readFrom;
}

QString TextOrderSql::rowsAlone() const {
    return QStringLiteral("%1 AS %2").arg(name(m_shape.table), m_rows);
}

QString TextOrderSql::rowid() const {
    return m_rows + QStringLiteral(".rowid");
}

QString TextOrderSql::field(const QString& field) const {
    return m_rows + u'.' + name(field);
}

QString TextOrderSql::entryColumn(const QString& column) const {
    return m_entries + u'.' + name(column);
}

// Tries the key, then the copy, then the row's own field. The last needs the rows joined, so it
// does not work with entriesAlone.
QString TextOrderSql::compared(const QString& field) const {
    const QString key = m_shape.order.keyOf(field);
    if (!key.isEmpty())
        return entryColumn(key);
    for (const QString& copied : m_shape.order.copied) {
        if (copied.compare(field, Qt::CaseInsensitive) == 0)
            return entryColumn(copied);
    }
    // Qualified because the parameter hides the method of the same name.
    return TextOrderSql::field(field);
}

QString TextOrderSql::computed(const QString& field) const {
    if (m_shape.order.isOrderedKey(field))
        return orderedKeyOf(TextOrderSql::field(field));
    if (!m_shape.order.keyOf(field).isEmpty())
        return keyOf(TextOrderSql::field(field));
    return TextOrderSql::field(field);
}

QString TextOrderSql::record() const {
    return entryColumn(m_shape.order.record);
}

bool TextOrderSql::isKeyed(const QString& field) const {
    return !m_shape.order.keyOf(field).isEmpty();
}

bool TextOrderSql::neverNull(const QString& field) const {
    return m_shape.order.isOrderedKey(field);
}

QVariant TextOrderSql::operand(const QString& field, const QVariant& value) const {
    // Numbers and Yes/No values pass unchanged even for a keyed field; only what is left is turned
    // into a key.
    if (!isKeyed(field) || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong)
        return value;
    if (value.isNull())
        return m_shape.order.isOrderedKey(field) ? QVariant(QByteArray("")) : QVariant();
    return TextOrder::sortKey(value.toString());
}

QString TextOrderSql::bareComparison(const QString& field, QStringView op, const QVariant& value,
                                     QVariantList& values, IndexUse use) const {
    // A unary plus leaves the value as it is but stops SQLite from using an index for the term.
    const QString column =
        (use == IndexUse::Avoided ? QStringLiteral("+") : QString()) + compared(field);
    // One value is added for the one question mark written, so callers must join the pieces of SQL
    // in the order they were built.
    values << operand(field, value);
    const QString mark = !isKeyed(field) && value.typeId() == QMetaType::QString
                             ? collated(QStringLiteral("?"))
                             : QStringLiteral("?");
    return QStringLiteral("%1 %2 %3").arg(column, op.toString(), mark);
}

QString TextOrderSql::comparison(const QString& field, QStringView op, const QVariant& value,
                                 QVariantList& values, IndexUse use) const {
    const QString sql = bareComparison(field, op, value, values, use);
    if ((op == u"<>" || op == u"!=") && value.typeId() == QMetaType::QString)
        return differingWhenNull(sql, field);
    return excludingNull(sql, field, op);
}

// A long exclusion list tests every entry a walk passes, most of which it turns away: one NULL
// test instead of one per text takes a third off such a walk.
QString TextOrderSql::differingFromAll(const QString& field, const QVariantList& texts,
                                       QVariantList& values, IndexUse use) const {
    // The list must hold at least one text, as empty brackets are not valid SQL.
    QStringList tests;
    for (const QVariant& text : texts)
        tests << bareComparison(field, u"<>", text, values, use);
    return differingWhenNull(u'(' + tests.join(QStringLiteral(" AND ")) + u')', field);
}

// An ordered key holds the empty key for NULL, which differs from every text's key already.
QString TextOrderSql::differingWhenNull(const QString& sql, const QString& field) const {
    if (neverNull(field))
        return sql;
    return QStringLiteral("(%1 IS NULL OR %2)").arg(compared(field), sql);
}

// An ordered key holds the empty key for a NULL text, which sorts first and equals no other
// text's key.
QString TextOrderSql::excludingNull(const QString& sql, const QString& field,
                                    QStringView op) const {
    // The empty key is less than any other, so <, <= and <> against a text's key would let a NULL
    // row through, while =, > and >= turn it away by themselves.
    const bool passesEmpty = op == u"<" || op == u"<=" || op == u"<>" || op == u"!=";
    if (!neverNull(field) || !passesEmpty)
        return sql;
    return QStringLiteral("(%1 AND %2 <> zeroblob(0))").arg(sql, compared(field));
}

// COLLATE binds tighter than the binary operators, so a compound expression must come in brackets.
QString TextOrderSql::collated(const QString& expression) {
    return expression + QStringLiteral(" COLLATE ") + QLatin1String(TextOrder::SqlName);
}

QString TextOrderSql::orderedKeyOf(const QString& expression) {
    return QStringLiteral("ifnull(%1, zeroblob(0))").arg(keyOf(expression));
}

// The function exists only on connections that TextOrder::registerOn has prepared.
QString TextOrderSql::keyOf(const QString& expression) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(TextOrder::SqlName), expression);
}
