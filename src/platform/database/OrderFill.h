// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class Database;
class EntryRuns;
class OrderUpkeep;
class QThread;
struct sqlite3;

// Puts the records of a catalogue in order on a thread and a connection of its own, a chunk of
// rows per transaction, so that the window stays alive meanwhile and a kill loses at most the
// chunk in progress, which the next opening does again. Its signals arrive in the thread that
// made it.
class OrderFill : public QObject {
    Q_OBJECT

public:
    // Rows placed per transaction: a fraction of a second each.
    static constexpr qint64 ChunkRows = 20000;
    // Entries a fill copies per transaction: appended in order they take a fraction of a second
    // too, and each commit's syncs cost as much as copying a chunk.
    static constexpr qint64 CopiedEntries = 100000;

    OrderFill(const QString& path, const TableShape& shape, QObject* parent = nullptr);
    // Stops at once: the chunk in progress is rolled back.
    ~OrderFill() override;
    OrderFill(const OrderFill&) = delete;
    OrderFill& operator=(const OrderFill&) = delete;

    // What one step of the work did, each in its own transaction.
    struct Step {
        bool done = false;
        // The tables were made anew, empty, with every row still to place.
        bool prepared = false;
        // Two for each row placed, one for each made or copied on the way (see OrderUpkeep).
        qint64 work = 0;
    };

    void start();
    // One step of the work on a connection that leaves the order to its steps: makes the tables
    // anew where the file needs it, else places at most rows of the rows noted, or makes or
    // copies as many entries of many new rows, or makes as many or copies copied entries of the
    // rows of a table made anew; done once nothing is left to do. start() runs these on a
    // connection of its own.
    Step step(Database& database, qint64 rows, qint64 copied);

signals:
    // The order table was made anew, so the entries placed from now on may be read.
    void entriesReadable();
    // How much of the work is done, of how much in all.
    void progressed(qint64 done, qint64 total);
    void finished();
    void failed(const QString& description);

private:
    // Which step comes next, and how far the work has come.
    enum class Making { No, Entries, Copies };

    void run();
    void setHandle(sqlite3* handle);
    Step checkingStep(Database& database, OrderUpkeep& upkeep, qint64 rows);
    Step makingStep(OrderUpkeep& upkeep, qint64 rows);
    Step fillMakingStep(OrderUpkeep& upkeep, qint64 rows);
    Step copyingStep(Database& database, OrderUpkeep& upkeep, qint64 rows, qint64 copied);
    Step fillCopyingStep(Database& database, OrderUpkeep& upkeep, qint64 copied);
    void endMaking(OrderUpkeep& upkeep);

    QString m_path;
    TableShape m_shape;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stopping = false;
    // The worker's connection while it is open, for the interruption that stops it.
    std::mutex m_handleMutex;
    sqlite3* m_handle = nullptr;

    Making m_making = Making::No;
    // The number of the fill the entries are made for; 0 for the entries of new rows.
    qint64 m_madeFor = 0;
    // The fill's entries, and the last rowid they were made up to, none before the first.
    std::unique_ptr<EntryRuns> m_runs;
    std::optional<qint64> m_madeRow;
    // The new rows' entries made or copied so far, of how many.
    qint64 m_madeUpTo = 0;
    qint64 m_madeEntries = 0;
    // What the file held when the first entry of new rows was made, to tell whether anyone
    // wrote since.
    std::optional<qint64> m_madeFrom;
};
