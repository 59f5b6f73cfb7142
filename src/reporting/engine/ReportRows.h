// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/SqlStatement.h"
#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaSql.h"
#include "reporting/engine/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// The rows of a table that the selection keeps, in the report's order, read one at a time
// straight from the database, so that a report of any size holds a single record in memory.
// The order ends with rowid, which makes every row's key unique: a reading closed after some
// row goes on after it from that key.
class ReportRows {
public:
    // The key of the row to go on after, as key() gave it; empty to start at the first row.
    ReportRows(Database& database, const QString& table, const QList<FormulaField>& fields,
               const QList<ReportTemplate::SortKey>& sort, const FormulaSql::Condition& selection,
               const FormulaSql::Condition& selectionAfterKey, const QVariantList& after = {});

    // Steps to the next row; false after the last.
    bool next();
    // The row's values in the order of the fields: text, bool for Yes/No, invalid for NULL.
    const QVariantList& values() const { return m_values; }
    // The statement and its values, for a look at how SQLite runs it.
    const QString& sql() const { return m_query.sql; }
    const QVariantList& boundValues() const { return m_query.values; }
    // True once next() has given a row, until it finds no more.
    bool onRow() const { return m_onRow; }
    // The row's sort values (the sort keys of keyed fields) and rowid.
    QVariantList key() const;

    // The report's order: the sort fields in the program's text order, then rowid.
    static QString orderBy(const TextOrderSql& order, const QList<FormulaField>& fields,
                           const QList<ReportTemplate::SortKey>& sort);

    // The table's fields in their stored order, Yes/No where they are declared so; the key
    // columns an older version kept in the table are not among them.
    static QList<FormulaField> fieldsOf(Database& database, const QString& table);

private:
    struct Query {
        QString sql;
        QVariantList values;
    };

    static Query query(Database& database, const QString& table, const QList<FormulaField>& fields,
                       const QList<ReportTemplate::SortKey>& sort,
                       const FormulaSql::Condition& selection,
                       const FormulaSql::Condition& selectionAfterKey, const QVariantList& after);
    static QStringList sortColumns(const TextOrderSql& order, const QList<FormulaField>& fields,
                                   const QList<ReportTemplate::SortKey>& sort);
    static QString afterKey(Database& database, const QString& table, const TextOrderSql& order,
                            const QList<FormulaField>& fields,
                            const QList<ReportTemplate::SortKey>& sort, const QVariantList& key,
                            QVariantList& values);

    Query m_query;
    SqlStatement m_statement;
    QVariantList m_sortValues;
    int m_columns;
    QVariantList m_values;
    qint64 m_rowid = 0;
    bool m_onRow = false;
};
