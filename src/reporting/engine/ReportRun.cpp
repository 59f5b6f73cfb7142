// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportRun.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportRows.h"

// Pulls rows out of the catalogue and feeds them to the paginator, one slice per advance(). The
// sink wrapped here counts finished pages, and readRows() watches that count to stop once a page
// is done; without a sink it stays 0 and the number of rows alone ends a slice. release() saves
// the current row's key in m_lastKey, and the next advance() has open() build a ReportRows that
// goes on after it.
ReportRun::ReportRun(const ReportEngine& report, const QDateTime& printed,
                     ReportPaginator::Sink sink, int pageCount)
    : m_report(report)
    , m_paginator(report.layout(), printed, pageCount,
                  sink ? ReportPaginator::Sink([this, sink](const ReportPage& page) {
                      ++m_pagesDone;
                      sink(page);
                  })
                       : ReportPaginator::Sink()) {}

ReportRun::~ReportRun() = default;

void ReportRun::open() {
    try {
        m_database = m_report.takeConnection();
        if (!m_database)
            m_database =
                std::make_unique<Database>(resolveFileName(m_report.catalogueFile()),
                                           CatalogueTable::shape(), Database::Access::ReadOnly);
        m_rows = std::make_unique<ReportRows>(*m_database, CatalogueTable::Name, m_report.fields(),
                                              m_report.layout().sort(), m_report.selection(),
                                              m_report.selectionAfterKey(), m_lastKey);
    } catch (const DatabaseError& error) {
        // Drops a connection whose query could not be set up, so that the next advance() begins
        // again with open().
        release();
        throw ReportError(error.description());
    }
}

void ReportRun::release() {
    // The key is taken while the reading is still open; without a current row the earlier key
    // stands. The rows go before the database their statement runs on.
    if (m_rows && m_rows->onRow())
        m_lastKey = m_rows->key();
    m_rows.reset();
    m_database.reset();
}

void ReportRun::setPageCount(int pageCount) {
    m_paginator.setPageCount(pageCount);
}

bool ReportRun::advance(int rows) {
    if (m_complete)
        return false;
    if (!m_rows)
        open();
    if (readRows(rows))
        return true;
    // finish() needs no more rows, so the catalogue is closed first.
    release();
    m_pageCount = m_paginator.finish();
    m_complete = true;
    return false;
}

// True while rows remain. A slice of selected rows may fill many pages; stopping at the first
// lets the caller keep the page it wants before later ones arrive.
bool ReportRun::readRows(int rows) {
    const int pagesBefore = m_pagesDone;
    try {
        for (int row = 0; row < rows && m_pagesDone == pagesBefore; ++row) {
            if (!m_rows->next())
                return false;
            m_paginator.addRecord(m_rows->values());
        }
        return true;
    } catch (const DatabaseError& error) {
        release();
        throw ReportError(error.description());
    }
}
