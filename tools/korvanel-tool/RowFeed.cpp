// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFeed.h"

#include "SpreadsheetText.h"

#include <QIODevice>

namespace {

// Rows handed over at a time, and batches read ahead at most: a few megabytes at the most.
constexpr size_t BatchRows = 256;
constexpr size_t ReadyBatches = 8;

bool stopsReading(CsvReader::Problem problem) {
    return problem == CsvReader::Problem::NotUtf8 || problem == CsvReader::Problem::ReadFailure;
}

} // namespace

RowFeed::RowFeed(CsvReader& reader, const RowMapping& mapping, qsizetype width, QIODevice& device)
    : m_reader(reader)
    , m_mapping(mapping)
    , m_width(width)
    , m_device(device) {
    if (device.isSequential())
        return;
    m_readerThread = std::thread([this] { runWorker(&RowFeed::readBatches); });
    m_keyThread = std::thread([this] { runWorker(&RowFeed::keyBatches); });
}

RowFeed::~RowFeed() {
    if (!m_readerThread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_readerThread.join();
    m_keyThread.join();
}

void RowFeed::makeKeys(Item& item) {
    if (item.mapped.accepted)
        item.keys = m_keys.of(item.record);
}

// Rows with a problem or of the wrong width are passed on unmapped: the import rejects them.
bool RowFeed::read(Item& item) {
    if (m_ended || !m_reader.next(m_row)) {
        m_ended = true;
        return false;
    }
    item.line = m_row.line;
    item.problem = m_row.problem;
    item.fields = m_row.fields.size();
    item.mapped = {};
    if (item.problem == CsvReader::Problem::None && item.fields == m_width) {
        for (QByteArray& field : m_row.fields)
            SpreadsheetText::unguard(field);
        item.mapped = m_mapping.map(m_row.fields, item.record);
    }
    item.position = m_device.pos();
    if (item.problem == CsvReader::Problem::ReadFailure)
        item.readFailure = m_device.errorString();
    m_ended = stopsReading(item.problem);
    return true;
}

// Thrown again on the import's thread, which reports it; the first failure is the one told.
void RowFeed::fail() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_failure)
        m_failure = std::current_exception();
    m_readerDone = true;
    m_keysDone = true;
}

// A worker thread's whole work: what it throws ends the feed and waits for the import's thread.
void RowFeed::runWorker(void (RowFeed::*work)()) {
    try {
        (this->*work)();
    } catch (...) {
        fail();
    }
    m_changed.notify_all();
}

// The batches in the order they were read: one of them at a time is being keyed, outside the
// lock, and stays where it is, as only keyed batches are taken from the front.
void RowFeed::keyBatches() {
    for (;;) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] {
            return m_stopping || m_keysDone || m_keyed < m_ready.size() || m_readerDone;
        });
        if (m_stopping || m_keysDone)
            return;
        if (m_keyed == m_ready.size()) {
            m_keysDone = true;
            m_changed.notify_all();
            return;
        }
        Batch& batch = m_ready[m_keyed];
        hold.unlock();
        for (Item& item : batch)
            makeKeys(item);
        hold.lock();
        ++m_keyed;
        m_changed.notify_all();
    }
}

void RowFeed::readBatches() {
    for (;;) {
        Batch batch(BatchRows);
        size_t rows = 0;
        while (rows < BatchRows && read(batch[rows]))
            ++rows;
        batch.resize(rows);
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_stopping || m_ready.size() < ReadyBatches; });
        if (m_stopping)
            return;
        if (rows > 0)
            m_ready.push_back(std::move(batch));
        m_readerDone = m_ended;
        m_changed.notify_all();
        if (m_readerDone)
            return;
    }
}

bool RowFeed::take() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return m_keyed > 0 || m_keysDone; });
    if (m_keyed == 0 && m_failure)
        std::rethrow_exception(m_failure);
    if (m_keyed == 0)
        return false;
    m_taken = std::move(m_ready.front());
    m_ready.pop_front();
    --m_keyed;
    m_next = 0;
    m_changed.notify_all();
    return true;
}

bool RowFeed::next(Item& item) {
    if (!m_readerThread.joinable()) {
        if (!read(item))
            return false;
        makeKeys(item);
        return true;
    }
    if (m_next == m_taken.size() && !take())
        return false;
    item = std::move(m_taken[m_next++]);
    return true;
}
