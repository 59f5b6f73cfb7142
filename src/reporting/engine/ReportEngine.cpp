// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportEngine.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportPageCount.h"
#include "reporting/engine/ReportRows.h"
#include "reporting/engine/ReportRun.h"

#include <limits>

namespace {

ReportEngine::Catalogue readCatalogue(const QString& catalogueFile,
                                      ReportEngine::Connection connection) {
    // Database failures become ReportError here, the one type that callers of the engine expect.
    try {
        auto database = std::make_unique<Database>(
            resolveFileName(catalogueFile), CatalogueTable::shape(), Database::Access::ReadOnly);
        ReportEngine::Catalogue catalogue{ReportRows::fieldsOf(*database, CatalogueTable::Name),
                                          nullptr};
        // Otherwise the connection closes when database goes out of scope, after the fields have
        // been read.
        if (connection == ReportEngine::Connection::KeepForFirstRun)
            catalogue.connection = std::move(database);
        return catalogue;
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
}

} // namespace

// Reads the catalogue before the template, since the template and the formula are both checked
// against its fields.
ReportEngine::ReportEngine(const QString& templateFile, const QString& catalogueFile,
                           const QString& selectionFormula, Connection connection)
    : ReportEngine(templateFile, catalogueFile, selectionFormula,
                   readCatalogue(catalogueFile, connection)) {}

// Members are initialised in the order the header declares them: the fields and the text order
// must stay ahead of the layout, formula and selections built from them.
ReportEngine::ReportEngine(const QString& templateFile, const QString& catalogueFile,
                           const QString& selectionFormula, Catalogue catalogue)
    : m_catalogueFile(catalogueFile)
    , m_fields(std::move(catalogue.fields))
    , m_order(CatalogueTable::shape())
    , m_layout(ReportTemplate::load(templateFile, CatalogueTable::Name, m_fields))
    , m_formula(selectionFormula, CatalogueTable::Name, m_fields)
    , m_selection(FormulaSql::translate(m_formula.root(), m_fields, m_order))
    , m_selectionAfterKey(
          FormulaSql::translate(m_formula.root(), m_fields, m_order, FormulaSql::IndexUse::Avoided))
    , m_connection(std::move(catalogue.connection)) {}

// Defined here because the header only declares Database, and destroying the unique_ptr needs the
// complete type.
ReportEngine::~ReportEngine() = default;

// Moves the connection out, so a second call gives nullptr. The member is mutable to allow this on
// a const report.
std::unique_ptr<Database> ReportEngine::takeConnection() const {
    return std::move(m_connection);
}

// Does nothing if the connection was already taken or never kept.
void ReportEngine::closeConnection() const {
    m_connection.reset();
}

int ReportEngine::run(const std::function<void(const ReportPage&)>& sink) const {
    // Counting is a separate pass over the catalogue, made only if the template prints the total;
    // otherwise 0 is passed on.
    const int pages = m_layout.usesPageCount() ? ReportPageCount(*this).run() : 0;
    ReportRun report(*this, Clock::now(), sink, pages);
    // The loop body is empty because advance() does the work until it returns false.
    while (report.advance(std::numeric_limits<int>::max())) {
    }
    return report.pageCount();
}
