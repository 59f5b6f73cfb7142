// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/OrderFill.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/EntryRuns.h"
#include "platform/database/OrderUpkeep.h"

#include <QThread>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

// Brings a catalogue's order up to date on a worker thread, looping over small steps until nothing
// is left to do. Each step acts on m_making: a check of what the file needs places a few rows
// itself or starts the making of entries, making steps collect them, and copying steps move them
// into the order before the next check. m_madeFor tells the two kinds of making apart: a fill's
// number for entries held in m_runs, 0 for those of new rows. That state lives in the object
// between steps, so the steps of one piece of work must go through the same OrderFill.
OrderFill::OrderFill(const QString& path, const TableShape& shape, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_shape(shape) {}

OrderFill::~OrderFill() {
    if (!m_thread)
        return;
    // Set before the interruption, so that run() finds it when the interrupted statement throws
    // and reports no failure.
    m_stopping = true;
    {
        // Held across the call, so the worker cannot give up the handle and close the connection
        // between the test and the interruption.
        const std::lock_guard lock(m_handleMutex);
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    m_thread->wait();
    delete m_thread;
}

void OrderFill::start() {
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

void OrderFill::setHandle(sqlite3* handle) {
    const std::lock_guard lock(m_handleMutex);
    m_handle = handle;
}

// A failure after the stop was asked for is the interruption itself, and nobody waits for it.
void OrderFill::run() {
    try {
        Database database(m_path, m_shape, Database::Access::ReadWrite, {},
                          Database::LongUpkeep::Stepwise);
        // Given up before the connection closes, however the work ends.
        struct HandleShown {
            OrderFill& fill;
            ~HandleShown() { fill.setHandle(nullptr); }
        } const shown{*this};
        // A stop asked for before this found no handle to interrupt; the loop's test then ends the
        // work before its first step.
        setHandle(database.handle());
        qint64 done = 0;
        // Counted once the tables are known to be there, and again once they are made anew.
        qint64 total = -1;
        while (!m_stopping) {
            const Step step = this->step(database, ChunkRows, CopiedEntries);
            if (step.done)
                break;
            if (step.prepared)
                done = 0;
            done += step.work;
            if (step.prepared || total < 0)
                total = done + database.upkeepLeft();
            if (step.prepared)
                emit entriesReadable();
            // The total is an estimate from an earlier step: with 100 expected and 120 done, this
            // reports 120 of 120.
            emit progressed(done, std::max(total, done));
        }
        if (!m_stopping)
            emit finished();
    } catch (const DatabaseError& error) {
        if (!m_stopping)
            emit failed(error.description());
    }
}

OrderFill::Step OrderFill::step(Database& database, qint64 rows, qint64 copied) {
    OrderUpkeep upkeep(database.handle(), database.shape(), database.path());
    switch (m_making) {
    case Making::Entries:
        return makingStep(upkeep, rows);
    case Making::Copies:
        return copyingStep(database, upkeep, rows, copied);
    case Making::No:
        break;
    }
    return checkingStep(database, upkeep, rows);
}

OrderFill::Step OrderFill::checkingStep(Database& database, OrderUpkeep& upkeep, qint64 rows) {
    Step checked;
    // The need is read in the transaction that acts on it, so no other writer can change it in
    // between.
    database.inWriteTransaction([&] {
        switch (upkeep.need()) {
        case OrderUpkeep::Need::Rebuilding:
            upkeep.prepareFill();
            checked.prepared = true;
            break;
        case OrderUpkeep::Need::Filling:
            m_runs = std::make_unique<EntryRuns>(upkeep.keyColumns());
            m_making = Making::Entries;
            m_madeRow.reset();
            m_madeFor = upkeep.fillNumber();
            break;
        case OrderUpkeep::Need::Placing:
            // With rows at 20000 this asks for up to 40001: 40001 new rows start a making, 40000
            // or fewer are placed directly.
            if (upkeep.newRows(2 * rows + 1) > 2 * rows) {
                upkeep.createMade();
                m_making = Making::Entries;
                m_madeUpTo = 0;
                m_madeFor = 0;
                m_madeFrom = database.dataVersion();
            } else {
                // Doubled because a row that is made and then copied counts once for each.
                checked.work = 2 * upkeep.placeSome(rows);
            }
            break;
        case OrderUpkeep::Need::Nothing:
            checked.done = true;
            break;
        }
    });
    if (checked.done)
        database.orderBroughtUpToDate();
    return checked;
}

// Reads the rows and writes nothing of the file's.
OrderFill::Step OrderFill::makingStep(OrderUpkeep& upkeep, qint64 rows) {
    if (m_madeFor != 0)
        return fillMakingStep(upkeep, rows);
    Step step;
    step.work = upkeep.makeSome(m_madeUpTo, rows, &m_madeUpTo);
    if (step.work == 0) {
        m_madeEntries = upkeep.sortMade();
        // From here on it counts the sorted entries copied, so it starts again at 0.
        m_madeUpTo = 0;
        m_making = Making::Copies;
    }
    return step;
}

OrderFill::Step OrderFill::fillMakingStep(OrderUpkeep& upkeep, qint64 rows) {
    Step step;
    const std::optional<qint64> from = upkeep.nextRow(m_madeRow);
    if (!from) {
        m_making = Making::Copies;
        return step;
    }
    // From row 5 with 20000 rows the run ends at 20004; near the largest rowid the sum would
    // overflow, so the range ends there.
    m_madeRow = std::numeric_limits<qint64>::max() - rows < *from
                    ? std::numeric_limits<qint64>::max()
                    : *from + rows - 1;
    step.work = upkeep.makeRun(*m_runs, *from, *m_madeRow);
    return step;
}

void OrderFill::endMaking(OrderUpkeep& upkeep) {
    upkeep.dropMade();
    m_runs.reset();
    m_making = Making::No;
}

// The fill's entries are copied only while the fill they were made for goes on: another
// program may have renumbered the rows or finished the order itself since. The fill is done
// once none is left to copy.
OrderFill::Step OrderFill::fillCopyingStep(Database& database, OrderUpkeep& upkeep, qint64 copied) {
    Step step;
    database.inWriteTransaction([&] {
        const bool current =
            upkeep.need() == OrderUpkeep::Need::Filling && upkeep.fillNumber() == m_madeFor;
        bool ended = false;
        if (current)
            step.work = upkeep.copyRuns(*m_runs, copied, &ended);
        // In the transaction of the last copies, so both are committed together or not at all.
        if (ended)
            upkeep.endFill();
        if (!current || ended)
            endMaking(upkeep);
    });
    return step;
}

// The rows may have been renumbered since their entries were made: then the made entries go.
OrderFill::Step OrderFill::copyingStep(Database& database, OrderUpkeep& upkeep, qint64 rows,
                                       qint64 copied) {
    if (m_madeFor != 0)
        return fillCopyingStep(database, upkeep, copied);
    Step step;
    database.inWriteTransaction([&] {
        const bool placing = upkeep.need() == OrderUpkeep::Need::Placing;
        if (placing) {
            step.work = upkeep.copySome(m_madeUpTo, rows,
                                        !m_madeFrom || database.dataVersion() != m_madeFrom);
            // Advances by the range asked for, not by the work done: 50000 entries at 20000 a step
            // end after the third, at 60000.
            m_madeUpTo += rows;
        }
        if (!placing || m_madeUpTo >= m_madeEntries)
            endMaking(upkeep);
    });
    return step;
}
