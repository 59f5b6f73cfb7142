#pragma once

#include "platform/system/Clock.h"
#include "reporting/engine/ReportPage.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>

class ReportEngine;
class ReportRun;

// The pages of a report for the screen, produced when they are asked for: going on from where
// the run stands, or running the report again up to the page wanted when it lies behind. Only
// the last few pages asked for are kept. The number of pages is learnt by a second run in
// slices between events, which keeps no pages. Failures raise ReportError.
class ReportPageSource : public QObject {
    Q_OBJECT

public:
    static constexpr int CachedPages = 8;

    explicit ReportPageSource(std::shared_ptr<const ReportEngine> report,
                              QObject* parent = nullptr);
    ~ReportPageSource() override;

    // Runs the report up to its first page and starts learning the number of pages.
    const ReportPage& start();
    // The page with this number, or the last one when the report has fewer pages.
    const ReportPage& page(int number);
    const ReportPage& lastPage();
    // The number of pages, 0 while it is not known yet.
    int pageCount() const { return m_pageCount; }
    int pagesHeld() const { return static_cast<int>(m_cache.size()); }
    // How many times the report was run for its pages, counting runs of its own.
    int runsStarted() const { return m_runsStarted; }

signals:
    void pageCountKnown(int pages);
    // The run that counts the pages failed between events.
    void failed(const QString& description);

private:
    void restart();
    const ReportPage& produce(int number, int keepFrom);
    void take(const ReportPage& page);
    void keep(const ReportPage& page);
    const ReportPage* cached(int number) const;
    void countOn();
    void learnCount(int pages);

    std::shared_ptr<const ReportEngine> m_report;
    // Every run prints the same date, so that pages from different runs agree.
    QDateTime m_printed = Clock::now();
    std::unique_ptr<ReportRun> m_pages;
    int m_produced = 0;
    int m_keepFrom = 1;
    std::unique_ptr<ReportRun> m_counter;
    QTimer m_countTimer;
    std::deque<ReportPage> m_cache;
    int m_pageCount = 0;
    int m_runsStarted = 0;
};
