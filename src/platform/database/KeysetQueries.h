// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/Selection.h"
#include "platform/database/TableShape.h"
#include "platform/database/TextOrderSql.h"

#include <QString>
#include <QVariantList>

// The SQL texts with which a record set pages through its selection: rows ordered by the order
// fields and then by rowid, which makes every key unique, fetched a window at a time from a key.
// Each result row holds rowid, then the fields, then the key values; the entries' result rows
// leave the fields out, and a row's fields hold no key.
class KeysetQueries {
public:
    struct Query {
        QString sql;
        QVariantList values;
    };

    KeysetQueries(const Selection& selection, const TableShape& shape, const QStringList& fields);

    // Order fields plus rowid.
    int keyLength() const { return int(m_keyColumns.size()); }

    Query first(int limit) const;
    Query last(int limit) const;
    Query after(const QVariantList& key, int limit) const;
    Query before(const QVariantList& key, int limit) const;
    // The same rows' rowids and keys alone, read from the entries where the criteria and the
    // order need nothing else: the entries lie together in their order, the rows are spread
    // over the whole file.
    Query entriesAfter(const QVariantList& key, int limit) const;
    Query entriesBefore(const QVariantList& key, int limit) const;
    // The fields of the row alone.
    Query fields(qint64 rowid) const;
    // The row alone, its key computed from its texts.
    Query row(qint64 rowid) const;

private:
    enum class Direction { Forward, Backward };

    QString select(const QString& condition, Direction direction) const;
    QString selectEntries(const QString& condition, Direction direction) const;
    QString ordered(const QString& columns, const QString& from, const QString& condition,
                    Direction direction) const;
    Query edge(Direction direction, int limit) const;
    Query fromKey(const QVariantList& key, Direction direction, int limit, bool entries) const;
    QString criteria(TextOrderSql::IndexUse use, QVariantList& values) const;
    QString rowValueCondition(QChar comparison) const;
    QString nullSafeCondition(const QVariantList& key, Direction direction,
                              QVariantList& values) const;

    Selection m_selection;
    TextOrderSql m_sql;
    // Without criteria or order the rows are read alone, in rowid order.
    bool m_joined;
    bool m_entriesSuffice; // the criteria and the order read nothing of the rows
    bool m_notNull;
    QString m_fields;
    QStringList m_keyColumns; // rowid's column last
    QStringList m_computedKey;
};
