#include "reporting/engine/ReportRun.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportRows.h"

ReportRun::ReportRun(const ReportEngine& report, const QDateTime& printed, Output output,
                     ReportPaginator::Sink sink, int knownPageCount)
    : m_report(report)
    , m_printed(printed)
    , m_sink(std::move(sink)) {
    // {PageCount} needs the total before the first page is finished: a first pass lays the
    // report out without producing pages.
    const bool needsCount = m_report.layout().usesPageCount() && knownPageCount == 0;
    m_counting = output == Output::CountOnly || needsCount;
    if (output == Output::Pages && !needsCount)
        m_pageCount = knownPageCount;
    startPass(m_pageCount, m_counting ? nullptr : m_sink);
    if (output == Output::CountOnly)
        m_sink = nullptr;
}

ReportRun::~ReportRun() = default;

void ReportRun::startPass(int pageCount, ReportPaginator::Sink sink) {
    m_paginator.reset();
    m_rows.reset();
    m_database.reset();
    try {
        m_database = std::make_unique<Database>(resolveFileName(m_report.catalogueFile()),
                                                CatalogueTable::shape());
        m_rows = std::make_unique<ReportRows>(*m_database, CatalogueTable::Name, m_report.fields(),
                                              m_report.layout().sort());
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
    m_paginator =
        std::make_unique<ReportPaginator>(m_report.layout(), m_printed, pageCount, std::move(sink));
}

bool ReportRun::advance(int rows) {
    if (m_complete)
        return false;
    if (advancePass(rows))
        return true;
    const int pages = m_paginator->finish();
    if (m_counting && m_sink) {
        m_counting = false;
        m_pageCount = pages;
        startPass(pages, m_sink);
        return true;
    }
    m_pageCount = pages;
    m_complete = true;
    m_paginator.reset();
    m_rows.reset();
    m_database.reset();
    return false;
}

// True while rows remain in the pass.
bool ReportRun::advancePass(int rows) {
    try {
        for (int row = 0; row < rows; ++row) {
            if (!m_rows->next())
                return false;
            if (m_report.formula().selects(m_rows->values()))
                m_paginator->addRecord(m_rows->values());
        }
        return true;
    } catch (const DatabaseError& error) {
        throw ReportError(error.description());
    }
}
