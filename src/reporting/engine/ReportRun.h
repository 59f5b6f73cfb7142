#pragma once

#include "reporting/engine/ReportPaginator.h"

#include <QDateTime>
#include <memory>

class Database;
class ReportEngine;
class ReportRows;

// One run of a report that its caller drives a slice at a time, so that a window can take
// pages as they come and stop or go on when it likes. Each run opens the catalogue for itself.
// Every failure raises ReportError with a description for the user.
class ReportRun {
public:
    enum class Output { Pages, CountOnly };

    // The pages go to sink; CountOnly lays the report out without producing pages. A number
    // of pages known from an earlier run spares the pass that counts them.
    ReportRun(const ReportEngine& report, const QDateTime& printed, Output output,
              ReportPaginator::Sink sink = {}, int knownPageCount = 0);
    ~ReportRun();

    // Reads up to rows catalogue rows, handing over the pages finished meanwhile; false once
    // the report is complete.
    bool advance(int rows);
    bool isComplete() const { return m_complete; }
    // The report's number of pages once known (before the first page when the template
    // prints it), 0 until then.
    int pageCount() const { return m_pageCount; }

private:
    void startPass(int pageCount, ReportPaginator::Sink sink);
    bool advancePass(int rows);

    const ReportEngine& m_report;
    QDateTime m_printed;
    ReportPaginator::Sink m_sink;
    bool m_counting = false;
    bool m_complete = false;
    int m_pageCount = 0;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ReportRows> m_rows;
    std::unique_ptr<ReportPaginator> m_paginator;
};
