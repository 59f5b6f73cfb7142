// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/OrderFill.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"

#include <QThread>
#include <algorithm>
#include <sqlite3.h>

OrderFill::OrderFill(const QString& path, const TableShape& shape, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_shape(shape) {}

OrderFill::~OrderFill() {
    if (!m_thread)
        return;
    m_stopping = true;
    {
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
        setHandle(database.handle());
        qint64 done = 0;
        // Counted once the tables are known to be there, and again once they are made anew.
        qint64 total = -1;
        while (!m_stopping) {
            const Database::UpkeepStep step = database.upkeepStep(ChunkRows);
            if (step.done)
                break;
            if (step.prepared)
                done = 0;
            done += step.work;
            if (step.prepared || total < 0)
                total = done + database.upkeepLeft();
            if (step.prepared)
                emit entriesReadable();
            emit progressed(done, std::max(total, done));
        }
        if (!m_stopping)
            emit finished();
    } catch (const DatabaseError& error) {
        if (!m_stopping)
            emit failed(error.description());
    }
}
