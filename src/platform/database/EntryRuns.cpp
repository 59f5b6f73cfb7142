// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/EntryRuns.h"

#include "platform/database/DatabaseError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// An entry is its size, then each column as its SQLite type and its value: eight bytes for a
// number, a length and the bytes for a text or a blob, nothing for NULL.
using Size = quint32;

// The least a Cursor asks of the file at once, unless its run ends sooner; a longer entry is still
// read whole.
constexpr qsizetype ReadBytes = 16 * 1024;

// Copies the bytes out, since the one-byte types and the texts leave values at unaligned
// addresses.
template <typename T> T read(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

Size sizeOf(const char* entry) {
    return read<Size>(entry);
}

// Writes the value as a column at at, answering where the next one goes.
char* put(char* at, sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    *at++ = char(type);
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 number = sqlite3_value_int64(value);
        std::memcpy(at, &number, sizeof number);
        return at + sizeof number;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        std::memcpy(at, &number, sizeof number);
        return at + sizeof number;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes =
            type == SQLITE_TEXT ? sqlite3_value_text(value) : sqlite3_value_blob(value);
        // Asked after sqlite3_value_text, which may convert the value to UTF-8 and so change its
        // length.
        const Size size = Size(sqlite3_value_bytes(value));
        std::memcpy(at, &size, sizeof size);
        // An empty blob may come with a null pointer, which memcpy must not be given.
        if (size > 0)
            std::memcpy(at + sizeof size, bytes, size);
        return at + sizeof size + size;
    }
    default:
        return at;
    }
}

using Sorted = EntryRuns::Sorted;

// The column after the one at, which holds a value of the type given.
const char* skip(const char* at) {
    switch (*at) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return at + 1 + sizeof(qint64);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return at + 1 + sizeof(Size) + read<Size>(at + 1);
    default:
        return at + 1;
    }
}

const char* column(const char* entry, int index) {
    const char* at = entry + sizeof(Size);
    for (int skipped = 0; skipped < index; ++skipped)
        at = skip(at);
    return at;
}

// SQLite's order of the storage classes: NULL, then numbers, then text, then blobs.
int rank(char type) {
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

// Sums up the entry's first column for quick comparing: its rank and, for text and blobs, the
// first eight bytes as one number, the first byte highest. "ab" gives 0x6162000000000000, below
// "b" with 0x6200000000000000. Shorter values are filled up with zeros, so equal prefixes don't
// mean equal values; numbers keep prefix 0 and are left to compare().
Sorted sortedAt(const char* entry, qsizetype at) {
    const char* first = entry + sizeof(Size);
    Sorted sorted{rank(*first), 0, at};
    if (*first == SQLITE_TEXT || *first == SQLITE_BLOB) {
        const Size size = read<Size>(first + 1);
        const auto* data = reinterpret_cast<const unsigned char*>(first + 1 + sizeof(Size));
        for (Size index = 0; index < 8; ++index)
            sorted.prefix = (sorted.prefix << 8) | (index < size ? data[index] : 0);
    }
    return sorted;
}

double number(const char* at) {
    return *at == SQLITE_INTEGER ? double(read<qint64>(at + 1)) : read<double>(at + 1);
}

int compareNumbers(const char* a, const char* b) {
    // Integers are compared as such because a double cannot tell 9007199254740992 from
    // 9007199254740993.
    if (*a == SQLITE_INTEGER && *b == SQLITE_INTEGER) {
        const qint64 x = read<qint64>(a + 1);
        const qint64 y = read<qint64>(b + 1);
        return x < y ? -1 : x > y;
    }
    const double x = number(a);
    const double y = number(b);
    return x < y ? -1 : x > y;
}

// Compares byte by byte as unsigned values; where one is the start of the other the shorter goes
// first, "ab" before "abc".
int compareBytes(const char* a, const char* b) {
    const Size x = read<Size>(a + 1);
    const Size y = read<Size>(b + 1);
    const int common = std::memcmp(a + 1 + sizeof(Size), b + 1 + sizeof(Size), std::min(x, y));
    if (common != 0)
        return common;
    return x < y ? -1 : x > y;
}

int compareColumn(const char* a, const char* b) {
    const int byRank = rank(*a) - rank(*b);
    if (byRank != 0)
        return byRank;
    // The ranks are equal from here on, so both columns are read the same way; two NULLs count as
    // equal.
    switch (rank(*a)) {
    case 1:
        return compareNumbers(a, b);
    case 2:
    case 3:
        return compareBytes(a, b);
    default:
        return 0;
    }
}

// Takes the reason from errno, so it must be built before another call can change that.
DatabaseError failure(const QString& what) {
    return DatabaseError(
        QStringLiteral("The order of the catalogue could not be made: its temporary file %1: %2.")
            .arg(what, qt_error_string(errno)));
}

} // namespace

// One run read back a buffer at a time, the entry at its head whole in the buffer.
class EntryRuns::Cursor {
public:
    // Reads nothing yet: there is no entry at the head until advance() has answered true. The
    // descriptor is borrowed, not closed here.
    Cursor(int fd, qint64 offset, qint64 size)
        : m_fd(fd)
        , m_offset(offset)
        , m_end(offset + size) {}

    const char* entry() const { return m_bytes.constData() + m_at; }
    const Sorted& head() const { return m_head; }
    // False once the run is read whole.
    bool advance() {
        // Steps over the entry handed out before; on the first call the buffer is empty and there
        // is none.
        if (m_at < m_bytes.size())
            m_at += sizeOf(entry());
        // The size can be read only once its own four bytes are in the buffer, hence two calls in
        // this order.
        if (!holds(sizeof(Size)) || !holds(sizeOf(entry())))
            return false;
        // The offset stays 0 because the merge finds the entry through entry(), not through the
        // offset.
        m_head = sortedAt(entry(), 0);
        return true;
    }

private:
    // Whether the bytes from the head on hold at least count, reading more where they do not.
    bool holds(qsizetype count) {
        if (m_bytes.size() - m_at >= count)
            return true;
        if (m_offset == m_end)
            return false;
        // Dropping the used bytes moves the rest to the front, so pointers from an earlier entry()
        // no longer hold.
        m_bytes.remove(0, m_at);
        m_at = 0;
        const qsizetype kept = m_bytes.size();
        // With 4 bytes kept of an entry of 20000, 19996 are read; with none kept and 4 wanted,
        // 16384. Neither goes past the run's end, where the next run may begin.
        const qsizetype wanted = std::min(std::max(count - kept, ReadBytes), m_end - m_offset);
        m_bytes.resize(kept + wanted);
        // pread leaves the file's position alone, so all cursors can share one descriptor, each
        // with its own offset.
        const ssize_t got = ::pread(m_fd, m_bytes.data() + kept, wanted, m_offset);
        if (got != wanted)
            throw failure(QStringLiteral("cannot be read"));
        m_offset += got;
        return m_bytes.size() >= count;
    }

    int m_fd;
    qint64 m_offset;
    qint64 m_end;
    QByteArray m_bytes;
    qsizetype m_at = 0;
    Sorted m_head;
};

// Entries pass through in a fixed order: add() gathers them in memory, endRun() sorts them and
// writes them out as one run, and next() merges the runs. The first keyColumns columns decide the
// order; further ones are only carried along. The temporary file is gone once it is closed.
EntryRuns::EntryRuns(int keyColumns)
    : m_keyColumns(keyColumns)
    , m_file(std::tmpfile(), &std::fclose) {
    if (!m_file)
        throw failure(QStringLiteral("cannot be made"));
}

// Defined here because deleting the cursors needs Cursor complete.
EntryRuns::~EntryRuns() = default;

// Measures the entry first, so that the buffer grows once and put() can write without checking;
// both must agree on the layout. The integer 7 with the text "abc" takes 4 + (1 + 8) + (1 + 4 + 3)
// = 21 bytes, and the size written in front counts itself.
void EntryRuns::append(QByteArray& into, int count, sqlite3_value** values) {
    qsizetype size = sizeof(Size);
    for (int index = 0; index < count; ++index) {
        const int type = sqlite3_value_type(values[index]);
        size += 1;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            size += sizeof(qint64);
        else if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            size += sizeof(Size) + sqlite3_value_bytes(values[index]);
    }
    const qsizetype start = into.size();
    into.resize(start + size);
    char* at = into.data() + start;
    const Size whole = Size(size);
    std::memcpy(at, &whole, sizeof whole);
    at += sizeof whole;
    for (int index = 0; index < count; ++index)
        at = put(at, values[index]);
}

void EntryRuns::add(int count, sqlite3_value** values) {
    append(m_filling, count, values);
}

// Rank and prefix settle most pairs without touching the entries; only a tie goes on to the full
// comparison.
bool EntryRuns::before(const Sorted& a, const Sorted& b, const char* entryA,
                       const char* entryB) const {
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return compare(entryA, entryB) < 0;
}

// Looks at the key columns alone, so entries that differ only in later columns are equal here.
int EntryRuns::compare(const char* a, const char* b) const {
    const char* x = a + sizeof(Size);
    const char* y = b + sizeof(Size);
    for (int index = 0; index < m_keyColumns; ++index) {
        const int byColumn = compareColumn(x, y);
        if (byColumn != 0)
            return byColumn;
        x = skip(x);
        y = skip(y);
    }
    return 0;
}

// Does nothing when no entry was added since the last run, so startMerge() can call it in any
// case.
void EntryRuns::endRun() {
    if (m_filling.isEmpty())
        return;
    std::vector<Sorted> order;
    for (qsizetype at = 0; at < m_filling.size(); at += sizeOf(m_filling.constData() + at))
        order.push_back(sortedAt(m_filling.constData() + at, at));
    const char* bytes = m_filling.constData();
    // Sorts the small records, not the entries, which vary in length and are copied once
    // afterwards.
    std::sort(order.begin(), order.end(), [&](const Sorted& a, const Sorted& b) {
        return before(a, b, bytes + a.at, bytes + b.at);
    });
    QByteArray sorted;
    sorted.reserve(m_filling.size());
    for (const Sorted& entry : order)
        sorted.append(bytes + entry.at, sizeOf(bytes + entry.at));
    // The flush matters because the cursors read through the descriptor, which doesn't see what
    // stdio still buffers.
    if (std::fwrite(sorted.constData(), 1, size_t(sorted.size()), m_file.get()) !=
            size_t(sorted.size()) ||
        std::fflush(m_file.get()) != 0)
        throw failure(QStringLiteral("cannot be written"));
    m_spans.push_back({m_written, sorted.size()});
    m_written += sorted.size();
    m_filling.clear();
}

// Writes out what add() gathered last, then opens a cursor on each run. It runs once, so entries
// added later don't reach the merge.
void EntryRuns::startMerge() {
    endRun();
    m_merging = true;
    const int fd = fileno(m_file.get());
    for (const Span& span : m_spans) {
        auto cursor = std::make_unique<Cursor>(fd, span.offset, span.size);
        if (cursor->advance())
            m_heap.push_back(cursor.get());
        // m_cursors owns the cursor; the heap's plain pointer stays good because moving the
        // unique_ptr doesn't move the object.
        m_cursors.push_back(std::move(cursor));
    }
    std::make_heap(m_heap.begin(), m_heap.end(), Later{this});
}

// The heap's top is the run whose head sorts first.
bool EntryRuns::Later::operator()(const Cursor* a, const Cursor* b) const {
    // The standard heap keeps its greatest element on top, so the arguments are swapped to bring
    // up the smallest.
    return runs->before(b->head(), a->head(), b->entry(), a->entry());
}

// Moves on from the current entry only now, since result() gave out pointers into its buffer. Its
// run goes back into the heap with its new head, or stays out when it is read whole. Runs of 1, 4
// and 2, 3 give 1, then 2, 3 and 4, then false. After false there is no current entry for result()
// or follows().
bool EntryRuns::next() {
    if (!m_merging)
        startMerge();
    else if (m_current && m_current->advance()) {
        m_heap.push_back(m_current);
        std::push_heap(m_heap.begin(), m_heap.end(), Later{this});
    }
    m_current = nullptr;
    if (m_heap.empty())
        return false;
    std::pop_heap(m_heap.begin(), m_heap.end(), Later{this});
    m_current = m_heap.back();
    m_heap.pop_back();
    return true;
}

// The bytes stay where they are until the next entry, which SQLite asks for only once it is
// done with this one's columns.
void EntryRuns::result(sqlite3_context* context, int index) const {
    const char* at = column(m_current->entry(), index);
    // Holds only for text and blobs, where a length stands between the type and the bytes.
    const char* bytes = at + 1 + sizeof(Size);
    switch (*at) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, read<qint64>(at + 1));
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, read<double>(at + 1));
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(context, bytes, int(read<Size>(at + 1)), SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(context, bytes, int(read<Size>(at + 1)), SQLITE_STATIC);
        break;
    default:
        sqlite3_result_null(context);
        break;
    }
}

// The row's first columns must be the key columns in the order of the entries. The key is laid out
// as an entry without the carried columns, so compare() takes it, and as a copy it outlasts the
// row.
QByteArray EntryRuns::keyOf(sqlite3_stmt* row) const {
    std::vector<sqlite3_value*> values;
    for (int index = 0; index < m_keyColumns; ++index)
        values.push_back(sqlite3_column_value(row, index));
    QByteArray key;
    append(key, m_keyColumns, values.data());
    return key;
}

// Strictly after: an entry with an equal key answers false. Needs a current entry, so next() must
// have answered true.
bool EntryRuns::follows(const QByteArray& key) const {
    return compare(m_current->entry(), key.constData()) > 0;
}
