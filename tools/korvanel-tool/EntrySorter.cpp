// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntrySorter.h"

#include "ToolFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Read from each run at a time while merging.
constexpr size_t ReadBytes = size_t(4) << 10;
// Merged batches made ahead of the reader at most.
constexpr size_t MergedAhead = 4;

// Artist length, title length, category length (-1 for none), record, media; then the bytes.
constexpr size_t HeaderBytes = 4 + 4 + 4 + 8 + 1;

ToolFailure sortFailure(const QString& why) {
    return ToolFailure(ToolFailure::Failed,
                       QStringLiteral("The records could not be put in order in a temporary "
                                      "file: %1. Nothing was imported.")
                           .arg(why));
}

QString lastError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copied, not cast: entries follow each other without padding, so a number may lie at any address.
template <class Value> Value readAt(const char* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The -1 of a missing category adds no bytes: lengths 6, 4 and -1 give 21 + 6 + 4 + 0 = 31, so the
// next entry starts 31 bytes on.
size_t sizeAt(const char* at) {
    const qint32 category = readAt<qint32>(at + 8);
    return HeaderBytes + readAt<quint32>(at) + readAt<quint32>(at + 4) +
           size_t(std::max<qint32>(category, 0));
}

// The entry's views point into the bytes at this address, so they hold only while that buffer is
// neither moved nor refilled.
EntrySorter::Entry entryAt(const char* at) {
    EntrySorter::Entry entry;
    const quint32 artist = readAt<quint32>(at);
    const quint32 title = readAt<quint32>(at + 4);
    const qint32 category = readAt<qint32>(at + 8);
    entry.record = readAt<qint64>(at + 12);
    // One bit for each medium, as add packs them: 5 is CD and cassette.
    const auto media = quint8(at[20]);
    entry.cd = media & 1;
    entry.lp = media & 2;
    entry.cassette = media & 4;
    const char* bytes = at + HeaderBytes;
    entry.artist = QByteArrayView(bytes, artist);
    entry.title = QByteArrayView(bytes + artist, title);
    entry.hasCategory = category >= 0;
    entry.category = QByteArrayView(bytes + artist + title, std::max<qint32>(category, 0));
    return entry;
}

// As SQLite compares blobs: byte by byte, then the shorter first.
int compareBytes(QByteArrayView a, QByteArrayView b) {
    const int common = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool before(const EntrySorter::Entry& a, const EntrySorter::Entry& b) {
    if (const int artist = compareBytes(a.artist, b.artist); artist != 0)
        return artist < 0;
    if (const int title = compareBytes(a.title, b.title); title != 0)
        return title < 0;
    // Equal keys fall back to the record number, which completes the table's key.
    return a.record < b.record;
}

void append(std::vector<char>& bytes, const void* data, size_t size) {
    const auto* from = static_cast<const char*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

} // namespace

// One run of the file being merged, an entry at a time.
class EntrySorter::Cursor {
public:
    Cursor(int fd, Span span)
        : m_fd(fd)
        , m_next(span.offset)
        , m_end(span.offset + span.size)
        , m_buffer(ReadBytes) {}

    // Moves to the next entry; false after the last.
    bool advance() {
        // Steps over the entry given last; on the first call both are 0, so it starts at the front
        // of the run.
        m_start += m_size;
        m_size = 0;
        if (!holds(HeaderBytes))
            return false;
        const size_t size = sizeAt(m_buffer.data() + m_start);
        if (!holds(size))
            throw sortFailure(QStringLiteral("the file ends inside an entry"));
        m_size = size;
        // Taken only after the second holds, which may shift or reallocate the buffer and so leave
        // earlier pointers stale.
        m_entry = entryAt(m_buffer.data() + m_start);
        return true;
    }

    const Entry& entry() const { return m_entry; }
    // The entry as the run holds it, header and bytes.
    void appendTo(std::vector<char>& bytes) const {
        const char* at = m_buffer.data() + m_start;
        bytes.insert(bytes.end(), at, at + m_size);
    }

private:
    // Reads on until the buffer holds that many bytes from the current entry on.
    bool holds(size_t bytes) {
        if (m_held - m_start >= bytes)
            return true;
        // The unread tail moves to the front to make room: with 96 bytes left of 4096 and 150
        // wanted, up to 4000 more are read behind them.
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_held - m_start);
        m_held -= m_start;
        m_start = 0;
        // An entry longer than the buffer enlarges it for good.
        if (m_buffer.size() < bytes)
            m_buffer.resize(bytes);
        // Stopping at m_end keeps the cursor out of the next run, which follows directly in the
        // file.
        while (m_held < bytes && m_next < m_end) {
            const size_t want = std::min<long long>(m_buffer.size() - m_held, m_end - m_next);
            // pread takes its own offset, so all cursors can share one descriptor without
            // disturbing each other.
            const ssize_t got = ::pread(m_fd, m_buffer.data() + m_held, want, m_next);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw sortFailure(got < 0 ? lastError()
                                          : QStringLiteral("the file ends inside a run"));
            m_held += size_t(got);
            m_next += got;
        }
        return m_held >= bytes;
    }

    int m_fd;
    long long m_next;
    long long m_end;
    std::vector<char> m_buffer;
    // The current entry is the m_size bytes from m_start; bytes up to m_held are valid.
    size_t m_start = 0;
    size_t m_size = 0;
    size_t m_held = 0;
    Entry m_entry;
};

EntrySorter::EntrySorter(size_t runBytes, size_t mergedBytes)
    : m_runBytes(runBytes)
    , m_file(std::tmpfile(), &std::fclose)
    , m_mergedBytes(mergedBytes) {
    if (!m_file)
        throw sortFailure(lastError());
    m_filling.bytes.reserve(m_runBytes + HeaderBytes);
}

// Both threads work on this object's members, and destroying a joinable std::thread ends the
// program, so both are joined first. The merger may be waiting for room in the queue; m_stopping
// lets it leave.
EntrySorter::~EntrySorter() {
    if (m_writer.joinable())
        m_writer.join();
    if (!m_merger.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_merger.join();
}

void EntrySorter::add(const RecordKeys::Keys& keys, qint64 record, const CatalogueRecord& row) {
    std::vector<char>& bytes = m_filling.bytes;
    // The offset is noted before the header goes in. It has 32 bits, so a run must stay below 4
    // GiB.
    m_filling.starts.push_back(uint32_t(bytes.size()));
    const auto artist = quint32(keys.artist.size());
    const auto title = quint32(keys.title.size());
    // A null category is stored as -1 and an empty one as 0, so the two stay apart.
    const qint32 category = keys.category.isNull() ? -1 : qint32(keys.category.size());
    const auto media = quint8((row.cd ? 1 : 0) | (row.lp ? 2 : 0) | (row.cassette ? 4 : 0));
    append(bytes, &artist, sizeof artist);
    append(bytes, &title, sizeof title);
    append(bytes, &category, sizeof category);
    append(bytes, &record, sizeof record);
    append(bytes, &media, sizeof media);
    append(bytes, keys.artist.constData(), artist);
    append(bytes, keys.title.constData(), title);
    append(bytes, keys.category.constData(), size_t(std::max<qint32>(category, 0)));
    // Checked after the whole entry is in, so a run never splits one but may exceed m_runBytes by
    // part of an entry.
    if (bytes.size() >= m_runBytes)
        handOver();
}

// The join is what lets this thread read m_failure, m_spans and m_written without a lock: the
// writer has finished with them.
void EntrySorter::waitForWriter() {
    if (m_writer.joinable())
        m_writer.join();
    if (!m_failure.isEmpty())
        throw sortFailure(m_failure);
}

// The next run fills while this one is sorted and written.
void EntrySorter::handOver() {
    // One writer at a time: runs reach the file whole and one after another, and at most two are
    // in memory.
    waitForWriter();
    Run run;
    run.bytes.reserve(m_runBytes + HeaderBytes);
    std::swap(run, m_filling);
    m_writer =
        std::thread([this, sorted = std::move(run)]() mutable { writeSorted(std::move(sorted)); });
}

void EntrySorter::writeSorted(Run run) {
    const char* bytes = run.bytes.data();
    // Only the offsets are sorted; the entries stay where they are, so the pointer and the offsets
    // remain good.
    std::sort(run.starts.begin(), run.starts.end(), [bytes](uint32_t a, uint32_t b) {
        return before(entryAt(bytes + a), entryAt(bytes + b));
    });
    for (const uint32_t start : run.starts) {
        if (std::fwrite(bytes + start, sizeAt(bytes + start), 1, m_file.get()) != 1) {
            // The run gets no span; the next waitForWriter raises the failure.
            m_failure = lastError();
            return;
        }
    }
    // Every entry was written once, so the run takes as much room in the file as in memory: runs
    // of 1000 and 1200 bytes get offsets 0 and 1000.
    m_spans.push_back({m_written, (long long)run.bytes.size()});
    m_written += (long long)run.bytes.size();
}

// The order of the merge's heap, which keeps the least entry on top.
bool EntrySorter::byNext(const Cursor* a, const Cursor* b) {
    // The arguments are swapped because the standard heap functions put the greatest element on
    // top.
    return before(b->entry(), a->entry());
}

// Writes out the last, partly filled run and waits for it before the merge begins. Without any
// entries there are no cursors, and the merge ends at once.
void EntrySorter::startMerge() {
    m_merging = true;
    if (!m_filling.starts.empty())
        handOver();
    waitForWriter();
    // The cursors read through the descriptor, past the stream's buffer, so bytes still in that
    // buffer would be missing.
    if (std::fflush(m_file.get()) != 0)
        throw sortFailure(lastError());
    for (const Span& span : m_spans)
        m_cursors.push_back(std::make_unique<Cursor>(fileno(m_file.get()), span));
    m_merger = std::thread([this] { merge(); });
}

// Waits while the reader has enough batches ahead; false once it stops reading.
bool EntrySorter::handOverMerged(std::vector<char>& merged) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return m_stopping || m_merged.size() < MergedAhead; });
    if (m_stopping)
        return false;
    m_merged.push_back(std::move(merged));
    m_changed.notify_all();
    // A moved-from vector has no promised content, so it is made empty before the next batch.
    merged = {};
    merged.reserve(m_mergedBytes);
    return true;
}

// The merge thread's whole work; what it cannot read is told to the reader of the entries.
void EntrySorter::merge() {
    // An exception leaving a thread's function would end the program, so it is kept for takeMerged
    // to throw again.
    try {
        for (const std::unique_ptr<Cursor>& cursor : m_cursors) {
            if (cursor->advance())
                m_heap.push_back(cursor.get());
        }
        std::make_heap(m_heap.begin(), m_heap.end(), byNext);
        std::vector<char> merged;
        merged.reserve(m_mergedBytes);
        while (!m_heap.empty()) {
            // The least cursor goes to the back, outside the heap, before advance changes its
            // entry; changing it in place would break the heap's order. Its entry is copied first,
            // since advance may overwrite the buffer.
            std::pop_heap(m_heap.begin(), m_heap.end(), byNext);
            Cursor* least = m_heap.back();
            least->appendTo(merged);
            if (least->advance())
                std::push_heap(m_heap.begin(), m_heap.end(), byNext);
            else
                m_heap.pop_back();
            if (merged.size() >= m_mergedBytes && !handOverMerged(merged))
                break;
        }
        // The last batch is usually short of m_mergedBytes. After a stop this call returns false
        // without waiting.
        if (!merged.empty())
            handOverMerged(merged);
    } catch (...) {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_mergeFailure = std::current_exception();
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // Set after a failure too, or the reader would wait forever.
    m_mergeDone = true;
    m_changed.notify_all();
}

bool EntrySorter::takeMerged() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return !m_merged.empty() || m_mergeDone; });
    // A failure comes before batches still queued, so the reader learns of it at the next batch.
    if (m_mergeFailure)
        std::rethrow_exception(m_mergeFailure);
    if (m_merged.empty())
        return false;
    // Replaces the batch that earlier entries point into, and frees a place in the queue for the
    // merger.
    m_taken = std::move(m_merged.front());
    m_merged.pop_front();
    m_takenAt = 0;
    m_changed.notify_all();
    return true;
}

bool EntrySorter::next(Entry& entry) {
    if (!m_merging)
        startMerge();
    // Both are 0 at first, so the first call takes a batch too. Batches hold whole entries, so
    // none is split between two.
    if (m_takenAt == m_taken.size() && !takeMerged())
        return false;
    const char* at = m_taken.data() + m_takenAt;
    entry = entryAt(at);
    m_takenAt += sizeAt(at);
    return true;
}
