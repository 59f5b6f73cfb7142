// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFeed.h"

#include "SpreadsheetText.h"

#include <QIODevice>

namespace {

// Rows handed over at a time, and batches read ahead at most: a few megabytes at the most.
constexpr size_t BatchRows = 256;
constexpr size_t ReadyBatches = 8;
// Making the keys takes about as long as reading and mapping the rows, and as SQLite's writing.
constexpr int KeyThreads = 2;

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
    m_keyersLeft = KeyThreads;
    m_readerThread = std::thread([this] { runWorker(&RowFeed::readBatches); });
    for (int keyer = 0; keyer < KeyThreads; ++keyer)
        m_keyThreads.emplace_back([this] { runWorker(&RowFeed::keyBatches); });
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
    for (std::thread& keyer : m_keyThreads)
        keyer.join();
}

void RowFeed::makeKeys(Item& item, RecordKeys& keys) {
    if (!item.mapped.accepted)
        return;
    item.keys = keys.of(item.record);
    item.texts = RecordTexts::of(item.record);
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
    item.readFailure =
        item.problem == CsvReader::Problem::ReadFailure ? m_device.errorString() : QString();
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

// Each key thread takes up the first batch nobody has, with a memo of its own, and leaves it in
// its place; the batches at the front that have their keys are ready to be taken, in order.
void RowFeed::keyBatches() {
    RecordKeys keys;
    for (;;) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] {
            return m_stopping || m_keysDone || m_claimed < m_ready.size() || m_readerDone;
        });
        if (m_stopping || m_keysDone)
            return;
        if (m_claimed == m_ready.size()) {
            m_keysDone = --m_keyersLeft == 0;
            m_changed.notify_all();
            return;
        }
        Slot& slot = m_ready[m_claimed++];
        hold.unlock();
        for (Item& item : slot.items)
            makeKeys(item, keys);
        hold.lock();
        slot.keyed = true;
        while (m_keyed < m_ready.size() && m_ready[m_keyed].keyed)
            ++m_keyed;
        m_changed.notify_all();
    }
}

RowFeed::Batch RowFeed::emptyBatch() {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_spent.empty()) {
            Batch batch = std::move(m_spent.back());
            m_spent.pop_back();
            return batch;
        }
    }
    return Batch(BatchRows);
}

void RowFeed::readBatches() {
    for (;;) {
        Batch batch = emptyBatch();
        size_t rows = 0;
        while (rows < BatchRows && read(batch[rows]))
            ++rows;
        batch.resize(rows);
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_stopping || m_ready.size() < ReadyBatches; });
        if (m_stopping)
            return;
        if (rows > 0)
            m_ready.push_back({std::move(batch), false});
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
    if (!m_taken.empty()) {
        m_taken.resize(BatchRows);
        m_spent.push_back(std::move(m_taken));
    }
    m_taken = std::move(m_ready.front().items);
    m_ready.pop_front();
    --m_keyed;
    --m_claimed;
    m_next = 0;
    m_changed.notify_all();
    return true;
}

const RowFeed::Item* RowFeed::next() {
    if (!m_readerThread.joinable()) {
        if (!read(m_read))
            return nullptr;
        makeKeys(m_read, m_keys);
        return &m_read;
    }
    if (m_next == m_taken.size() && !take())
        return nullptr;
    return &m_taken[m_next++];
}
