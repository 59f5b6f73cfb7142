// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "CsvReader.h"
#include "RecordKeys.h"
#include "RecordTexts.h"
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
// file on disk they are read on one thread and given their keys on two others, a few batches
// ahead of the import that writes them, which leaves the import's own thread little but SQLite's
// work; the batches go back to the reading thread to be filled again, so that what a row holds
// is freed where it was made. From a pipe they are read as they are asked for, so that Ctrl+C
// stops a read that waits.
class RowFeed {
public:
    struct Item {
        qint64 line = 0;
        CsvReader::Problem problem = CsvReader::Problem::None;
        qsizetype fields = 0;
        RowMapping::Result mapped;
        CatalogueRecord record;
        RecordKeys::Keys keys; // of a mapped record
        RecordTexts texts;     // of a mapped record
        qint64 position = 0;   // how far the file has been read
        QString readFailure;   // the device's reason, for a read that failed
    };

    RowFeed(CsvReader& reader, const RowMapping& mapping, qsizetype width, QIODevice& device);
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    // The next row, which stays until the next call; null after the last, and after a row the
    // reading stopped at.
    const Item* next();

private:
    using Batch = std::vector<Item>;
    struct Slot {
        Batch items;
        bool keyed = false;
    };

    bool read(Item& item);
    static void makeKeys(Item& item, RecordKeys& keys);
    void runWorker(void (RowFeed::*work)());
    void readBatches();
    Batch emptyBatch();
    void keyBatches();
    void fail();
    bool take();

    CsvReader& m_reader;
    const RowMapping& m_mapping;
    qsizetype m_width;
    QIODevice& m_device;
    CsvReader::Row m_row;
    RecordKeys m_keys;
    Item m_read; // the row read last from a pipe
    bool m_ended = false;

    Batch m_taken;
    size_t m_next = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Slot> m_ready;
    std::vector<Batch> m_spent; // taken and handed out, to be filled again
    size_t m_claimed = 0;       // batches at the front of m_ready taken up for their keys
    size_t m_keyed = 0;         // batches at the front of m_ready that have their keys
    int m_keyersLeft = 0;
    bool m_readerDone = false;
    bool m_keysDone = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_readerThread;
    std::vector<std::thread> m_keyThreads;
};
