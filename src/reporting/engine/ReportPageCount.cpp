// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportPageCount.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrderSql.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportPaginator.h"

#include <sqlite3.h>

namespace {

QString whereClause(const FormulaSql::Condition& selection) {
    return selection.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + selection.sql;
}

} // namespace

ReportPageCount::ReportPageCount(const ReportEngine& report)
    : m_report(report) {}

int ReportPageCount::run() {
    try {
        Database database(resolveFileName(m_report.catalogueFile()), CatalogueTable::shape(),
                          Database::Access::ReadOnly);
        {
            const std::lock_guard lock(m_mutex);
            m_open = &database;
        }
        struct Closing {
            ReportPageCount& count;
            ~Closing() {
                const std::lock_guard lock(count.m_mutex);
                count.m_open = nullptr;
            }
        } closing{*this};
        if (m_interrupted)
            throw ReportError(QStringLiteral("Counting the report's pages was stopped."));
        return count(database);
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
}

void ReportPageCount::interrupt() {
    m_interrupted = true;
    const std::lock_guard lock(m_mutex);
    if (m_open)
        sqlite3_interrupt(m_open->handle());
}

int ReportPageCount::count(Database& database) {
    ReportPaginator pages(m_report.layout(), {}, 0, nullptr);
    SqlStatement groups(database.handle(), countQuery(database),
                        QStringLiteral("The records for the report could not be counted"));
    groups.bindAll(m_report.selection().values);
    while (groups.step())
        pages.addCountedGroup(groups.int64(0));
    return pages.finish();
}

// One row with the number of records, or with grouping one row per group in the report's
// order: the template puts the group field first in it, so SQLite counts each group itself.
// An empty field groups with an empty text, as on the pages.
QString ReportPageCount::countQuery(Database& database) const {
    const ReportTemplate& layout = m_report.layout();
    const TextOrderSql order(database.orderedShape());
    // The entries alone answer every condition on the fields they hold.
    const QString count =
        QStringLiteral("SELECT count(*) FROM %1%2")
            .arg(m_report.selection().readsRows ? order.joined() : order.entriesAlone(),
                 whereClause(m_report.selection()));
    if (layout.groupField() < 0)
        return count;
    const FormulaField& field = m_report.fields().at(layout.groupField());
    const bool keyed = order.isKeyed(field.name);
    QString group = order.compared(field.name);
    // With a selection, SQLite finds the rows first and sorts the few groups after: walking the
    // entries in group order would test every entry in turn.
    if (!m_report.selection().sql.isEmpty())
        group = u'+' + group;
    if (!order.neverNull(field.name) && !database.isNotNull(CatalogueTable::Name, field.name))
        group = keyed ? QStringLiteral("coalesce(%1, %2)").arg(group, TextOrderSql::keyOf("''"))
                      : QStringLiteral("coalesce(%1, '')").arg(group);
    if (!keyed && field.type == FormulaField::Type::Text)
        group = TextOrderSql::collated(group);
    const bool descending = !layout.sort().isEmpty() && layout.sort().first().descending;
    return QStringLiteral("%1 GROUP BY %2 ORDER BY %2%3")
        .arg(count, group, descending ? QStringLiteral(" DESC") : QString());
}
