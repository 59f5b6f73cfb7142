#include "reporting/engine/ReportPageSource.h"

#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportRun.h"

#include <algorithm>
#include <limits>

namespace {

// Rows read in one go between events while counting: short enough to keep the window live.
constexpr int CountingSlice = 1000;
// Rows read in one go while a page is wanted.
constexpr int PagingSlice = 200;

} // namespace

ReportPageSource::ReportPageSource(std::shared_ptr<const ReportEngine> report, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report)) {
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &ReportPageSource::countOn);
}

ReportPageSource::~ReportPageSource() = default;

const ReportPage& ReportPageSource::start() {
    m_countTimer.stop();
    m_counter.reset();
    m_cache.clear();
    m_pageCount = 0;
    m_pages.reset();
    const ReportPage& first = page(1);
    if (m_pageCount == 0 && m_pages->pageCount() > 0)
        learnCount(m_pages->pageCount());
    if (m_pageCount == 0) {
        m_counter = std::make_unique<ReportRun>(*m_report, m_printed, ReportRun::Output::CountOnly);
        m_countTimer.start();
    }
    return first;
}

const ReportPage& ReportPageSource::page(int number) {
    number = std::max(1, number);
    if (m_pageCount > 0)
        number = std::min(number, m_pageCount);
    if (const ReportPage* page = cached(number))
        return *page;
    return produce(number, number - CachedPages + 1);
}

const ReportPage& ReportPageSource::lastPage() {
    if (m_pageCount > 0)
        return page(m_pageCount);
    // Every page on the way is kept in turn, so the run ends holding the last ones.
    return produce(std::numeric_limits<int>::max(), 1);
}

const ReportPage& ReportPageSource::produce(int number, int keepFrom) {
    if (!m_pages || m_produced >= number || m_pages->isComplete())
        restart();
    m_keepFrom = keepFrom;
    while (m_produced < number && m_pages->advance(PagingSlice)) {
    }
    if (m_pages->isComplete())
        learnCount(m_pages->pageCount());
    if (const ReportPage* page = cached(std::min(number, m_produced)))
        return *page;
    // The report ended before the page wanted, and its last page was not kept on the way.
    return page(m_pageCount);
}

void ReportPageSource::restart() {
    m_pages.reset();
    m_produced = 0;
    ++m_runsStarted;
    m_pages = std::make_unique<ReportRun>(
        *m_report, m_printed, ReportRun::Output::Pages,
        [this](const ReportPage& page) { take(page); }, m_pageCount);
}

void ReportPageSource::take(const ReportPage& page) {
    m_produced = page.number;
    if (page.number >= m_keepFrom)
        keep(page);
}

void ReportPageSource::keep(const ReportPage& page) {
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

void ReportPageSource::countOn() {
    try {
        if (m_counter->advance(CountingSlice))
            return;
        learnCount(m_counter->pageCount());
    } catch (const ReportError& error) {
        m_countTimer.stop();
        m_counter.reset();
        emit failed(error.description());
    }
}

void ReportPageSource::learnCount(int pages) {
    m_countTimer.stop();
    m_counter.reset();
    if (m_pageCount == pages)
        return;
    m_pageCount = pages;
    emit pageCountKnown(pages);
}
