// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportPageSource.h"

#include "platform/database/ReportConnections.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportPageCount.h"
#include "reporting/engine/ReportRun.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

// Rows read in one go while a page is wanted.
constexpr int PagingSlice = 200;

} // namespace

ReportPageSource::ReportPageSource(std::shared_ptr<const ReportEngine> report,
                                   ReportConnections& connections, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report))
    , m_connections(connections) {
    // The second callback only queues the count; startCounting() tests again when the event loop
    // reaches it, as a new hold may have begun by then.
    m_connections.add(this, {[this] { closeCatalogue(); },
                             [this] {
                                 if (m_countWanted)
                                     QTimer::singleShot(0, this, &ReportPageSource::startCounting);
                             }});
}

// The callbacks capture this, so they are withdrawn first. The thread must then be joined, because
// destroying a std::thread that is still joinable ends the program.
ReportPageSource::~ReportPageSource() {
    m_connections.remove(this);
    stopCounting();
}

const ReportPage& ReportPageSource::start() {
    stopCounting();
    m_cache.clear();
    m_pageCount = 0;
    m_pages.reset();
    const ReportPage& first = page(1);
    // Set only now, as page(1) may have reached the report's end and learnt the total, which
    // leaves nothing to count.
    m_countWanted = m_pageCount == 0;
    return first;
}

void ReportPageSource::countPages() {
    if (m_countWanted)
        QTimer::singleShot(0, this, &ReportPageSource::startCounting);
}

const ReportPage& ReportPageSource::page(int number) {
    number = std::max(1, number);
    if (m_pageCount > 0)
        number = std::min(number, m_pageCount);
    // A count stopped to free the catalogue starts again once pages are wanted again.
    if (m_countWanted && !m_count)
        QTimer::singleShot(0, this, &ReportPageSource::startCounting);
    if (const ReportPage* page = cached(number))
        return *page;
    // Page 20 keeps pages 13 to 20, so paging back a little needs no new run.
    return produce(number, number - CachedPages + 1);
}

const ReportPage& ReportPageSource::lastPage() {
    if (m_pageCount > 0)
        return page(m_pageCount);
    // Every page on the way is kept in turn, so the run ends holding the last ones.
    return produce(std::numeric_limits<int>::max(), 1);
}

const ReportPage& ReportPageSource::produce(int number, int keepFrom) {
    // A run only goes forward: with 12 pages produced, page 15 continues it, while page 5, if no
    // longer cached, needs a run from page 1.
    if (!m_pages || m_produced >= number || m_pages->isComplete())
        restart();
    m_keepFrom = keepFrom;
    try {
        while (m_produced < number && m_pages->advance(PagingSlice)) {
        }
    } catch (const ReportError&) {
        m_pages.reset();
        throw;
    }
    m_pages->release();
    if (m_pages->isComplete())
        learnCount(m_pages->pageCount());
    // Looked up after learnCount(), which may drop pages. If page 20 is wanted of a 3-page report,
    // keepFrom is 13 and nothing was kept, so page(3) runs the report once more.
    if (const ReportPage* page = cached(std::min(number, m_produced)))
        return *page;
    // The report ended before the page wanted, and its last page was not kept on the way; or
    // the pages kept were dropped as the run learnt the total they print.
    return page(std::min(number, m_pageCount));
}

void ReportPageSource::restart() {
    m_pages.reset();
    m_produced = 0;
    ++m_runsStarted;
    m_pages = std::make_unique<ReportRun>(
        *m_report, m_printed, [this](const ReportPage& page) { take(page); }, m_pageCount);
}

void ReportPageSource::take(const ReportPage& page) {
    // Noted for pages that are not kept too, since produce() measures its progress by it.
    m_produced = page.number;
    if (page.number >= m_keepFrom)
        keep(page);
}

void ReportPageSource::keep(const ReportPage& page) {
    // A new run can make a page that is still cached; the older copy goes, so that each number is
    // held once.
    std::erase_if(m_cache, [&](const ReportPage& kept) { return kept.number == page.number; });
    m_cache.push_back(page);
    if (m_cache.size() > CachedPages)
        m_cache.pop_front();
}

const ReportPage* ReportPageSource::cached(int number) const {
    const auto found = std::find_if(m_cache.begin(), m_cache.end(),
                                    [&](const ReportPage& page) { return page.number == number; });
    return found == m_cache.end() ? nullptr : &*found;
}

bool ReportPageSource::holdsCatalogue() const {
    return m_count || (m_pages && m_pages->holdsCatalogue());
}

void ReportPageSource::closeCatalogue() {
    // m_countWanted stays set, which lets the count start again later.
    stopCounting();
    if (m_pages)
        m_pages->release();
}

// The count reads on a connection of its own, so that paging goes on while it runs; its
// answer comes back through the event loop.
void ReportPageSource::startCounting() {
    // Several calls may be queued at once; the first starts the count and the others end here.
    // During a hold the wish stays set for the callback that follows it.
    if (!m_countWanted || m_count || m_connections.held())
        return;
    m_count = std::make_unique<ReportPageCount>(*m_report);
    // The thread works on a raw pointer, so m_count may only be reset after the join, as
    // stopCounting() does.
    m_counter = std::thread([this, count = m_count.get()] {
        try {
            const int pages = count->run();
            QMetaObject::invokeMethod(
                this, [this, pages] { countDone(pages); }, Qt::QueuedConnection);
        } catch (const ReportError& error) {
            // An interrupted run raises too, but it was stopped on purpose and is not reported.
            if (!count->wasInterrupted())
                QMetaObject::invokeMethod(
                    this, [this, description = error.description()] { countFailed(description); },
                    Qt::QueuedConnection);
        }
    });
}

void ReportPageSource::stopCounting() {
    if (m_count)
        m_count->interrupt();
    if (m_counter.joinable())
        m_counter.join();
    m_count.reset();
}

void ReportPageSource::countDone(int pages) {
    stopCounting();
    m_countWanted = false;
    learnCount(pages);
}

void ReportPageSource::countFailed(const QString& description) {
    stopCounting();
    // Without this, the next page() call would start the failed count again; now only start() asks
    // for one.
    m_countWanted = false;
    emit failed(description);
}

void ReportPageSource::learnCount(int pages) {
    m_countWanted = false;
    if (m_pageCount == pages)
        return;
    m_pageCount = pages;
    if (m_report->layout().usesPageCount()) {
        // Only pages that printed "?" are out of date. The run under way gets the total as well,
        // for the pages it has still to make.
        std::erase_if(m_cache, [](const ReportPage& page) { return page.unknownPageCount; });
        if (m_pages)
            m_pages->setPageCount(pages);
    }
    emit pageCountKnown(pages);
}
