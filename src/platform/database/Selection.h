// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Which rows of a table a record set shows and in what order, as data: each condition compares
// a field with a value, and every one must hold. Statements bind the values and never read the
// text back; text() writes the same selection as the SQL record-source text users see.
struct Selection {
    struct Condition {
        QString field;
        QString comparison; // = <> < <= > >=
        QVariant value;     // a text, or a Yes/No as bool
    };

    QString table;
    QList<Condition> conditions;
    // Empty: the table's own order, the order its rows were written in.
    QStringList order;

    // The table's rows in the table's own order; its text is the table's name.
    static Selection wholeTable(const QString& table) { return {table, {}, {}}; }

    // "SELECT * FROM table WHERE table.field >= 'text' AND table.flag = True ORDER BY
    // table.a, table.b", or the table's name alone.
    QString text() const;
    // The text between single quotes, its own quotes doubled, so that in SQL it stays one string.
    static QString quoted(const QString& text);
    // One condition as the text writes it.
    QString conditionText(const Condition& condition) const;

    bool operator==(const Selection&) const = default;
};
