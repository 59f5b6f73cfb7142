/*
 * Reads the catalogue's fields, which both the template and the selection formula are given, and
 * runs the report into a caller's sink. Each run stamps its own start time and advances until
 * nothing is left, then returns the page count.
 */
#include "ReportEngine.h"

#include "Database.h"
#include "DatabaseError.h"
#include "FileNames.h"
#include "ReportError.h"
#include "ReportRows.h"
#include "ReportRun.h"

#include <limits>

namespace {

// The database is open only for this call; its errors become ReportError.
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
    ReportRun report(*this, QDateTime::currentDateTime(), ReportRun::Output::Pages, sink);
    while (report.advance(std::numeric_limits<int>::max())) {
    }
    return report.pageCount();
}
