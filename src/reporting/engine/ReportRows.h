#pragma once

#include "platform/database/SqlStatement.h"
#include "reporting/engine/FormulaField.h"
#include "reporting/engine/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QVariantList>

class Database;

// The rows of a table in the report's order, read one at a time straight from the database,
// so that a report of any size holds a single record in memory.
class ReportRows {
public:
    ReportRows(Database& database, const QString& table, const QList<FormulaField>& fields,
               const QList<ReportTemplate::SortKey>& sort);

    // Steps to the next row; false after the last.
    bool next();
    // The row's values in the order of the fields: text, bool for Yes/No, invalid for NULL.
    const QVariantList& values() const { return m_values; }

    // The table's fields in their stored order, Yes/No where they are declared so; the sort
    // keys are the engine's own and not among them.
    static QList<FormulaField> fieldsOf(Database& database, const QString& table);

private:
    SqlStatement m_statement;
    int m_columns;
    QVariantList m_values;
};
