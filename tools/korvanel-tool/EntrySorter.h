// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "RecordKeys.h"

#include <QByteArrayView>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The order table's entries of a large import, sorted outside the database: runs of a few
// megabytes are sorted and written to a temporary file on a thread of their own while the rows
// go in, and merged at the end, so the memory it takes is the same for any number of rows. The
// merge runs on a thread of its own too, a few batches ahead of the reader of the entries, which
// leaves that thread to write them.
class EntrySorter {
public:
    struct Entry {
        QByteArrayView artist;
        QByteArrayView title;
        QByteArrayView category;
        bool hasCategory = false;
        qint64 record = 0;
        bool cd = false;
        bool lp = false;
        bool cassette = false;
    };
    // Entries sorted at a time: several hundred runs at ten million rows, and memory near what a
    // small import takes.
    static constexpr size_t RunBytes = size_t(1) << 20;
    // Merged entries handed over at a time.
    static constexpr size_t MergedBytes = size_t(64) << 10;

    explicit EntrySorter(size_t runBytes = RunBytes, size_t mergedBytes = MergedBytes);
    ~EntrySorter();
    EntrySorter(const EntrySorter&) = delete;
    EntrySorter& operator=(const EntrySorter&) = delete;

    void add(const RecordKeys::Keys& keys, qint64 record, const CatalogueRecord& row);
    // The entries in the order of the table's key (artist key, title key, record), one at a
    // time once the last is added: false after the last. An entry's bytes stay until the next.
    // Raises ToolFailure when the runs cannot be read back.
    bool next(Entry& entry);

private:
    struct Run {
        std::vector<char> bytes;
        std::vector<uint32_t> starts;
    };
    struct Span {
        long long offset = 0;
        long long size = 0;
    };
    class Cursor;

    void handOver();
    void waitForWriter();
    void writeSorted(Run run);
    void startMerge();
    void merge();
    bool handOverMerged(std::vector<char>& merged);
    bool takeMerged();
    static bool byNext(const Cursor* a, const Cursor* b);

    size_t m_runBytes;
    Run m_filling;
    std::unique_ptr<FILE, int (*)(FILE*)> m_file;
    std::thread m_writer;
    QString m_failure; // the writer's, reported on the import's thread
    long long m_written = 0;
    std::vector<Span> m_spans;
    std::vector<std::unique_ptr<Cursor>> m_cursors;
    std::vector<Cursor*> m_heap; // the runs by their next entry, the first on top
    bool m_merging = false;

    size_t m_mergedBytes;
    std::thread m_merger;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_merged; // batches in order, not yet taken
    bool m_mergeDone = false;
    bool m_stopping = false;
    std::exception_ptr m_mergeFailure;
    std::vector<char> m_taken; // the batch being handed out
    size_t m_takenAt = 0;
};
