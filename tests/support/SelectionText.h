// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/Selection.h"

#include <QRegularExpression>
#include <QStringList>

// The selections of the tests' tables, written as their record-source texts: a table name, or
// SELECT * FROM table [WHERE table.field op 'text' AND table.flag = True ...] [ORDER BY
// table.a, table.b]. For test data only; the program builds its selections as data.
namespace SelectionText {

inline Selection of(const QString& text) {
    static const QRegularExpression whole(
        QStringLiteral("^SELECT \\* FROM (\\w+)(?: WHERE (.*?))?(?: ORDER BY (.*))?$"));
    static const QRegularExpression condition(
        QStringLiteral("^\\w+\\.(\\w+) (>=|<=|<>|=|<|>) (?:'((?:[^']|'')*)'|(True|False))$"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return Selection::wholeTable(text);
    Selection selection{match.captured(1), {}, {}};
    const QString where = match.captured(2);
    // Texts in the tests hold no " AND " of their own.
    for (const QString& part :
         where.isEmpty() ? QStringList() : where.split(QStringLiteral(" AND "))) {
        const QRegularExpressionMatch c = condition.match(part);
        Q_ASSERT_X(c.hasMatch(), "SelectionText::of", qPrintable(part));
        const QVariant value =
            c.capturedLength(4)
                ? QVariant(c.captured(4) == QLatin1String("True"))
                : QVariant(c.captured(3).replace(QStringLiteral("''"), QStringLiteral("'")));
        selection.conditions << Selection::Condition{c.captured(1), c.captured(2), value};
    }
    for (const QString& column : match.captured(3).split(QStringLiteral(", "), Qt::SkipEmptyParts))
        selection.order << column.section(u'.', -1);
    return selection;
}

} // namespace SelectionText
