#include "reporting/engine/ReportPageCount.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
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
    const QString count =
        QStringLiteral("SELECT count(*) FROM %1%2")
            .arg(SqlStatement::quotedName(CatalogueTable::Name), whereClause(m_report.selection()));
    if (layout.groupField() < 0)
        return count;
    const QString& name = m_report.fields().at(layout.groupField()).name;
    // Groups by the field's sort key where the catalogue keeps one: equal keys are the texts
    // the program's order takes for one.
    const SortKeyShape* keys = database.sortKeysOf(CatalogueTable::Name);
    const QString key = keys ? keys->keyOf(name) : QString();
    QString group = SqlStatement::quotedName(key.isEmpty() ? name : key);
    // With a selection, SQLite finds the rows first (by an index range or one pass through the
    // table) and sorts the few groups after: walking the whole index in group order would look
    // up every row of the table in turn, ten times slower at a million records.
    if (!m_report.selection().sql.isEmpty())
        group = u'+' + group;
    if (!database.isNotNull(CatalogueTable::Name, name))
        group = key.isEmpty() ? QStringLiteral("coalesce(%1, '')").arg(group)
                              : QStringLiteral("coalesce(%1, %2(''))")
                                    .arg(group, QLatin1String(TextOrder::SqlName));
    if (key.isEmpty())
        group = FormulaSql::collated(group);
    const bool descending = !layout.sort().isEmpty() && layout.sort().first().descending;
    return QStringLiteral("%1 GROUP BY %2 ORDER BY %2%3")
        .arg(count, group, descending ? QStringLiteral(" DESC") : QString());
}
