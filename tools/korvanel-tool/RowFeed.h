// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "CsvReader.h"
#include "RecordKeys.h"
#include "RowMapping.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

// The rows of a file after the header, read and mapped to records with their sort keys. From a
// file on disk they are read on one thread and given their keys on another, a few batches ahead
// of the import that writes them, which leaves the import's own thread little but SQLite's work;
// from a pipe they are read as they are asked for, so that Ctrl+C stops a read that waits.
class RowFeed {
public:
    struct Item {
        qint64 line = 0;
        CsvReader::Problem problem = CsvReader::Problem::None;
        qsizetype fields = 0;
        RowMapping::Result mapped;
        CatalogueRecord record;
        RecordKeys::Keys keys; // of a mapped record
        qint64 position = 0;   // how far the file has been read
        QString readFailure;   // the device's reason, for a read that failed
    };

    RowFeed(CsvReader& reader, const RowMapping& mapping, qsizetype width, QIODevice& device);
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    // The next row; false after the last, and after a row the reading stopped at.
    bool next(Item& item);

private:
    using Batch = std::vector<Item>;

    bool read(Item& item);
    void makeKeys(Item& item);
    void runWorker(void (RowFeed::*work)());
    void readBatches();
    void keyBatches();
    void fail();
    bool take();

    CsvReader& m_reader;
    const RowMapping& m_mapping;
    qsizetype m_width;
    QIODevice& m_device;
    CsvReader::Row m_row;
    RecordKeys m_keys;
    bool m_ended = false;

    Batch m_taken;
    size_t m_next = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;
    size_t m_keyed = 0; // batches at the front of m_ready that have their keys
    bool m_readerDone = false;
    bool m_keysDone = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_readerThread;
    std::thread m_keyThread;
};
