// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportPaginator.h"

#include <QDateTime>
#include <QVariantList>
#include <memory>

class Database;
class ReportEngine;
class ReportRows;

// One run of a report that its caller drives a slice at a time, so that a window can take
// pages as they come and stop or go on when it likes. The run opens the catalogue when it
// reads and closes it on release(); it goes on afterwards from the last row it read, so that
// nothing holds the catalogue between the pages a window asks for.
// Every failure raises ReportError with a description for the user.
class ReportRun {
public:
    // The pages go to sink; pageCount is the total for {PageCount}, 0 while it is not known.
    ReportRun(const ReportEngine& report, const QDateTime& printed, ReportPaginator::Sink sink,
              int pageCount = 0);
    ~ReportRun();

    // Reads up to rows selected rows, and no further than the end of the next page finished,
    // which it hands over; false once the report is complete, which also closes the catalogue.
    bool advance(int rows);
    // Closes the catalogue until the next advance.
    void release();
    bool isComplete() const { return m_complete; }
    bool holdsCatalogue() const { return m_database != nullptr; }
    // The report's number of pages once complete, 0 until then.
    int pageCount() const { return m_pageCount; }
    // The total for the pages still to come.
    void setPageCount(int pageCount);

private:
    void open();
    bool readRows(int rows);

    const ReportEngine& m_report;
    bool m_complete = false;
    int m_pageCount = 0;
    int m_pagesDone = 0;
    QVariantList m_lastKey;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ReportRows> m_rows;
    ReportPaginator m_paginator;
};
