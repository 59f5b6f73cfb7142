#pragma once

#include "platform/database/TableShape.h"

#include <QString>
#include <QStringList>

// The record source of the data control, taken apart: either a table name, or
// SELECT * FROM table [WHERE condition] [ORDER BY column, ...]. The record set pages through
// it by its order keys, so it needs the three pieces separately.
class RecordSource {
public:
    // Raises DatabaseError for a text of any other form.
    static RecordSource parse(const QString& text);

    QString table() const { return m_table; }
    QString where() const { return m_where; }
    // The ORDER BY columns without table qualifier; empty for a plain table name.
    QStringList orderColumns() const { return m_orderColumns; }

    // The condition with each order column written as +column. SQLite then keeps the condition
    // out of its index choice and walks the index from the paging key instead: a criterion such
    // as Name >= 'M' would otherwise make every forward page scan from 'M' up to the key.
    QString whereWithoutIndexUse() const { return m_whereWithoutIndexUse; }

    // The same rows in the program's text order: order columns and comparisons of a keyed
    // field with a text (Name >= 'M', Kind <> 'Jazz') go through the sort keys, the
    // text becoming its key. Other uses of a keyed field keep comparing its text.
    RecordSource throughSortKeys(const SortKeyShape& keys) const;

private:
    QString m_table;
    QString m_where;
    QString m_whereWithoutIndexUse;
    QStringList m_orderColumns;
};
