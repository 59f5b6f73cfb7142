#include "ReportEngine.h"

#include "Database.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "ReportError.h"
#include "ReportPaginator.h"
#include "ReportRows.h"

namespace {

QList<FormulaField> catalogueFields(const QString& catalogueFile) {
    try {
        Database database(resolveFileName(catalogueFile));
        return ReportRows::fieldsOf(database, ReportEngine::Table);
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
}

} // namespace

ReportEngine::ReportEngine(const QString& templateFile, const QString& catalogueFile,
                           const QString& selectionFormula)
    : m_catalogueFile(catalogueFile)
    , m_fields(catalogueFields(catalogueFile))
    , m_layout(ReportTemplate::load(templateFile, Table, m_fields))
    , m_formula(selectionFormula, Table, m_fields) {}

int ReportEngine::run(const std::function<void(const ReportPage&)>& sink) const {
    const QDateTime printed = QDateTime::currentDateTime();
    // {PageCount} needs the total before the first page is finished: a first pass lays the
    // report out without producing pages.
    const int pageCount = m_layout.usesPageCount() ? paginate(printed, 0, nullptr) : 0;
    return paginate(printed, pageCount, sink);
}

int ReportEngine::paginate(const QDateTime& printed, int pageCount,
                           const std::function<void(const ReportPage&)>& sink) const {
    try {
        Database database(resolveFileName(m_catalogueFile));
        ReportRows rows(database, Table, m_fields, m_layout.sort());
        ReportPaginator paginator(m_layout, printed, pageCount, sink);
        while (rows.next()) {
            if (m_formula.selects(rows.values()))
                paginator.addRecord(rows.values());
        }
        return paginator.finish();
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
}
