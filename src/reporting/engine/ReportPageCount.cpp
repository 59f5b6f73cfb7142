#include "reporting/engine/ReportPageCount.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/NoCase.h"
#include "platform/database/SqlStatement.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportPaginator.h"
#include "reporting/engine/ReportRows.h"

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
        Database database(resolveFileName(m_report.catalogueFile()), CatalogueTable::shape());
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
    const ReportTemplate& layout = m_report.layout();
    const FormulaSql::Condition& selection = m_report.selection();
    ReportPaginator pages(layout, {}, 0, nullptr);
    const QString context = QStringLiteral("The records for the report could not be counted");
    if (layout.groupField() < 0) {
        SqlStatement total(
            database.handle(),
            QStringLiteral("SELECT count(*) FROM %1%2")
                .arg(SqlStatement::quotedName(CatalogueTable::Name), whereClause(selection)),
            context);
        total.bindAll(selection.values);
        total.step();
        pages.addCountedGroup(total.int64(0));
        return pages.finish();
    }
    bool groupLeadsSort = false;
    SqlStatement groups(database.handle(), groupQuery(database, groupLeadsSort), context);
    groups.bindAll(selection.values);
    if (groupLeadsSort) {
        while (groups.step())
            pages.addCountedGroup(groups.int64(0));
        return pages.finish();
    }
    // The groups are runs of one value in an order led by another field: they are counted as
    // the rows pass, from the group field alone.
    QByteArray key;
    qint64 run = 0;
    while (groups.step()) {
        const QByteArray value = groups.value(0).toString().toUtf8();
        if (run > 0 && NoCase::compareUtf8(value, key) != 0) {
            pages.addCountedGroup(run);
            run = 0;
        }
        key = value;
        ++run;
    }
    pages.addCountedGroup(run);
    return pages.finish();
}

// With the group field first in the order, SQLite counts each group itself, walking the
// index in the report's order. An empty field groups with an empty text, as on the pages.
QString ReportPageCount::groupQuery(Database& database, bool& groupLeadsSort) const {
    const ReportTemplate& layout = m_report.layout();
    const QList<FormulaField>& fields = m_report.fields();
    const QString table = SqlStatement::quotedName(CatalogueTable::Name);
    const QString& groupName = fields.at(layout.groupField()).name;
    const QList<ReportTemplate::SortKey> sort = layout.sort();
    groupLeadsSort = !sort.isEmpty() && sort.first().field == layout.groupField();
    const QString where = whereClause(m_report.selection());
    if (groupLeadsSort) {
        QString group = SqlStatement::quotedName(groupName);
        if (!database.isNotNull(CatalogueTable::Name, groupName))
            group = QStringLiteral("coalesce(%1, '')").arg(group);
        group = FormulaSql::collated(group);
        return QStringLiteral("SELECT count(*) FROM %1%2 GROUP BY %3 ORDER BY %3%4")
            .arg(table, where, group,
                 sort.first().descending ? QStringLiteral(" DESC") : QString());
    }
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(SqlStatement::quotedName(groupName), table, where, ReportRows::orderBy(fields, sort));
}
