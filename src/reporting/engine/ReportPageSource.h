// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Clock.h"
#include "reporting/engine/ReportPage.h"

#include <QDateTime>
#include <QObject>
#include <deque>
#include <memory>
#include <thread>

class ReportEngine;
class ReportConnections;
class ReportPageCount;
class ReportRun;

// The pages of a report for the screen, produced when they are asked for: going on from where
// the run stands, or running the report again up to the page wanted when it lies behind. Only
// the last few pages asked for are kept, and the catalogue is closed between requests. The
// number of pages comes from a count query on a thread of its own, started once the first page
// is shown; pages made before it is known print "?" for it. Failures raise ReportError.
class ReportPageSource : public QObject {
    Q_OBJECT

public:
    static constexpr int CachedPages = 8;

    // Lets go of the catalogue while connections are held.
    ReportPageSource(std::shared_ptr<const ReportEngine> report, ReportConnections& connections,
                     QObject* parent = nullptr);
    ~ReportPageSource() override;

    // Runs the report up to its first page. The number of pages is then known if the report
    // ended on that page; otherwise countPages() starts counting them.
    const ReportPage& start();
    // Starts the count of pages from the event loop, unless the number is known.
    void countPages();
    // The page with this number, or the last one when the report has fewer pages.
    const ReportPage& page(int number);
    const ReportPage& lastPage();
    // The number of pages, 0 while it is not known yet.
    int pageCount() const { return m_pageCount; }
    int pagesHeld() const { return static_cast<int>(m_cache.size()); }
    // How many times the report was run for its pages, counting runs of its own.
    int runsStarted() const { return m_runsStarted; }
    // Whether anything of the page source has the catalogue open.
    bool holdsCatalogue() const;

    // Lets go of the catalogue: stops the count and closes the pages' reading. The count
    // starts again when pages are asked for, or when a hold on the catalogue ends.
    void closeCatalogue();

signals:
    // The number of pages is known; pages that printed "?" for it are laid out again when asked
    // for.
    void pageCountKnown(int pages);
    // The count of pages failed on its thread.
    void failed(const QString& description);

private:
    void restart();
    const ReportPage& produce(int number, int keepFrom);
    void take(const ReportPage& page);
    void keep(const ReportPage& page);
    const ReportPage* cached(int number) const;
    void startCounting();
    void stopCounting();
    void countDone(int pages);
    void countFailed(const QString& description);
    void learnCount(int pages);

    std::shared_ptr<const ReportEngine> m_report;
    ReportConnections& m_connections;
    // Every run prints the same date, so that pages from different runs agree.
    QDateTime m_printed = Clock::now();
    std::unique_ptr<ReportRun> m_pages;
    int m_produced = 0;
    int m_keepFrom = 1;
    std::unique_ptr<ReportPageCount> m_count;
    std::thread m_counter;
    bool m_countWanted = false;
    std::deque<ReportPage> m_cache;
    int m_pageCount = 0;
    int m_runsStarted = 0;
};
