#include "reporting/engine/ReportRows.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"

#include <QStringList>

namespace {

// Only names read from the catalogue itself reach the SQL text; the template picks among them.
// A text field with a sort key is sorted by its key, so the report follows the record list.
QString selectAll(const Database& database, const QString& table, const QList<FormulaField>& fields,
                  const QList<ReportTemplate::SortKey>& sort) {
    QStringList columns;
    for (const FormulaField& field : fields)
        columns << SqlStatement::quotedName(field.name);
    const SortKeyShape* keys = database.sortKeysOf(table);
    QStringList order;
    for (const ReportTemplate::SortKey& key : sort) {
        const QString& name = fields.at(key.field).name;
        const QString sortKey = keys ? keys->keyOf(name) : QString();
        order << SqlStatement::quotedName(sortKey.isEmpty() ? name : sortKey) +
                     (key.descending ? QStringLiteral(" DESC") : QString());
    }
    order << QStringLiteral("rowid");
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columns.join(QStringLiteral(", ")), SqlStatement::quotedName(table),
             order.join(QStringLiteral(", ")));
}

} // namespace

ReportRows::ReportRows(Database& database, const QString& table, const QList<FormulaField>& fields,
                       const QList<ReportTemplate::SortKey>& sort)
    : m_statement(database.handle(), selectAll(database, table, fields, sort),
                  QStringLiteral("The records for the report could not be read"))
    , m_columns(int(fields.size())) {
    m_values.resize(m_columns);
}

bool ReportRows::next() {
    if (!m_statement.step())
        return false;
    for (int i = 0; i < m_columns; ++i)
        m_values[i] = m_statement.value(i);
    return true;
}

QList<FormulaField> ReportRows::fieldsOf(Database& database, const QString& table) {
    SqlStatement info(database.handle(),
                      QStringLiteral("SELECT name, type FROM pragma_table_info(?)"),
                      QStringLiteral("The fields of table %1 could not be read").arg(table));
    info.bindAll({table});
    QList<FormulaField> fields;
    while (info.step()) {
        if (database.isSortKeyColumn(table, info.value(0).toString()))
            continue;
        const bool yesNo = SqlStatement::isYesNoType(info.value(1).toString());
        fields << FormulaField{info.value(0).toString(),
                               yesNo ? FormulaField::Type::YesNo : FormulaField::Type::Text};
    }
    return fields;
}
