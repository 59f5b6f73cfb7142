#pragma once

#include "platform/database/RecordSource.h"

#include <QString>
#include <QVariantList>

// The SQL texts with which a record set pages through its record source: rows ordered by the
// order columns and then by rowid, which makes every key unique, fetched a window at a time
// from a key. Each result row holds rowid, then the fields, then the key values.
class KeysetQueries {
public:
    struct Query {
        QString sql;
        QVariantList values;
    };

    // Keys may hold NULL unless every order column is declared NOT NULL; NULL-safe conditions
    // are slower, so they are used only where NULLs can occur.
    // fields is the select list of the rows' fields: * or the columns named.
    KeysetQueries(const RecordSource& source, bool orderKeysNotNull,
                  const QString& fields = QStringLiteral("*"));

    // Order columns plus rowid.
    int keyLength() const { return int(m_keyColumns.size()); }

    Query first(int limit) const;
    Query last(int limit) const;
    Query after(const QVariantList& key, int limit) const;
    Query before(const QVariantList& key, int limit) const;
    Query row(qint64 rowid) const;

private:
    enum class Direction { Forward, Backward };

    QString select(const QString& condition, Direction direction, bool limited) const;
    Query edge(Direction direction, int limit) const;
    Query fromKey(const QVariantList& key, Direction direction, int limit) const;
    QString rowValueCondition(QChar comparison) const;
    QString nullSafeCondition(const QVariantList& key, Direction direction,
                              QVariantList& values) const;

    RecordSource m_source;
    bool m_notNull;
    QString m_fields;
    QStringList m_keyColumns; // quoted, rowid last
};
