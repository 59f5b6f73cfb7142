// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QString>
#include <QStringView>
#include <QVariant>

// The one place that decides how a field of the table is read, compared and ordered in SQL.
// Statements read the order table's entries joined with the rows they belong to: a text field
// with a sort key compares and orders by its key, a copied field by its copy, so that SQLite
// walks the entries in the order shown and tests the criteria without reading the rows. Other
// fields compare as stored, texts by the program's collation.
class TextOrderSql {
public:
    // Keeps the fields out of the index choice, for a query that walks the entries from a key
    // of its own.
    enum class IndexUse { Allowed, Avoided };

    // The statement names the entries and the rows by the two aliases.
    explicit TextOrderSql(const TableShape& shape, const QString& entries = QStringLiteral("o"),
                          const QString& rows = QStringLiteral("r"));

    // The entries joined with their rows, in the entries' order: "AudioOrder AS o CROSS JOIN ...".
    QString joined() const;
    // The entries alone, for a statement that reads nothing of the rows.
    QString entriesAlone() const;
    // The rows alone, in rowid order.
    QString rowsAlone() const;
    QString rowid() const;
    // The row's field as stored.
    QString field(const QString& name) const;
    // What the field compares and orders by in the joined entries.
    QString compared(const QString& name) const;
    // What the field compares and orders by computed from the row alone, equal to what the
    // entry holds while it is up to date.
    QString computed(const QString& name) const;
    // The order's columns after the field's: the record, which makes every entry unique.
    QString record() const;
    bool isKeyed(const QString& name) const;
    // Whether the field's compared value is never NULL.
    bool neverNull(const QString& name) const;

    // A comparison of the field with a value: the value is bound, a text compared with a keyed
    // field becomes its key. op is one of = <> < <= > >=; a field without text differs from
    // every text, so <> holds for its NULL.
    QString comparison(const QString& name, QStringView op, const QVariant& value,
                       QVariantList& values, IndexUse use = IndexUse::Allowed) const;
    // The field differing from each of the texts, as that many <> comparisons joined by AND
    // would say, with the one test for NULL they share made once.
    QString differingFromAll(const QString& name, const QVariantList& texts, QVariantList& values,
                             IndexUse use = IndexUse::Allowed) const;
    // The comparison sql of the field by op, excluding a NULL text where its empty key would
    // pass where SQL's NULL does not (<, <=, <>).
    QString excludingNull(const QString& sql, const QString& name, QStringView op) const;
    // The comparison sql of the field by <> with a text, holding too where the field is NULL.
    QString differingWhenNull(const QString& sql, const QString& name) const;
    // The value a keyed field's text compares as: its key, the empty key for NULL in an ordered
    // key, NULL else.
    QVariant operand(const QString& name, const QVariant& value) const;

    // A text expression compared or ordered by the program's collation, where no key serves.
    static QString collated(const QString& expression);
    // The key expression of a text, as the entries of an ordered field hold it.
    static QString orderedKeyOf(const QString& expression);
    static QString keyOf(const QString& expression);

private:
    QString source() const;
    QString entryColumn(const QString& column) const;
    QString bareComparison(const QString& name, QStringView op, const QVariant& value,
                           QVariantList& values, IndexUse use) const;

    TableShape m_shape;
    QString m_entries;
    QString m_rows;
};
