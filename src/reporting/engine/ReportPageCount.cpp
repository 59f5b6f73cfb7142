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
    const Group group = groupOf(database);
    // SQLite would sort every record to group the order read beside the file's entries, but
    // walks it in order as a selection.
    if (group.bytesTellApart && database.readsOrderBeside()) {
        countRuns(database, group, pages);
        return pages.finish();
    }
    SqlStatement groups(database.handle(), countQuery(database, group),
                        QStringLiteral("The records for the report could not be counted"));
    groups.bindAll(m_report.selection().values);
    while (groups.step())
        pages.addCountedGroup(groups.int64(0));
    return pages.finish();
}

void ReportPageCount::countRuns(Database& database, const Group& group,
                                ReportPaginator& pages) const {
    const TextOrderSql order(database.orderedShape());
    SqlStatement groups(database.handle(),
                        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1%4")
                            .arg(group.expression, from(order), whereClause(m_report.selection()),
                                 group.descending ? QStringLiteral(" DESC") : QString()),
                        QStringLiteral("The records for the report could not be counted"));
    groups.bindAll(m_report.selection().values);
    QVariant current;
    qint64 records = 0;
    while (groups.step()) {
        const QVariant value = groups.value(0);
        if (records > 0 && value != current) {
            pages.addCountedGroup(records);
            records = 0;
        }
        current = value;
        ++records;
    }
    if (records > 0)
        pages.addCountedGroup(records);
}

// The entries alone answer every condition on the fields they hold.
QString ReportPageCount::from(const TextOrderSql& order) const {
    return m_report.selection().readsRows ? order.joined() : order.entriesAlone();
}

// What the records group by, in the report's order: the template puts the group field first
// in it, so SQLite counts each group itself. An empty field groups with an empty text, as on
// the pages.
ReportPageCount::Group ReportPageCount::groupOf(Database& database) const {
    const ReportTemplate& layout = m_report.layout();
    if (layout.groupField() < 0)
        return {};
    const TextOrderSql order(database.orderedShape());
    const FormulaField& field = m_report.fields().at(layout.groupField());
    const bool keyed = order.isKeyed(field.name);
    Group group;
    group.expression = order.compared(field.name);
    // With a selection, SQLite finds the rows first and sorts the few groups after: walking the
    // entries in group order would test every entry in turn.
    if (!m_report.selection().sql.isEmpty())
        group.expression = u'+' + group.expression;
    if (!order.neverNull(field.name) && !database.isNotNull(CatalogueTable::Name, field.name))
        group.expression = keyed ? QStringLiteral("coalesce(%1, %2)")
                                       .arg(group.expression, TextOrderSql::keyOf("''"))
                                 : QStringLiteral("coalesce(%1, '')").arg(group.expression);
    group.bytesTellApart = keyed || field.type != FormulaField::Type::Text;
    if (!group.bytesTellApart)
        group.expression = TextOrderSql::collated(group.expression);
    group.descending = !layout.sort().isEmpty() && layout.sort().first().descending;
    return group;
}

// One row with the number of records, or with grouping one row per group in the report's
// order.
QString ReportPageCount::countQuery(Database& database, const Group& group) const {
    const TextOrderSql order(database.orderedShape());
    const QString count = QStringLiteral("SELECT count(*) FROM %1%2")
                              .arg(from(order), whereClause(m_report.selection()));
    if (group.expression.isEmpty())
        return count;
    return QStringLiteral("%1 GROUP BY %2 ORDER BY %2%3")
        .arg(count, group.expression, group.descending ? QStringLiteral(" DESC") : QString());
}
