// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>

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

    OrderFill(const QString& path, const TableShape& shape, QObject* parent = nullptr);
    // Stops at once: the chunk in progress is rolled back.
    ~OrderFill() override;
    OrderFill(const OrderFill&) = delete;
    OrderFill& operator=(const OrderFill&) = delete;

    void start();

signals:
    // The order table was made anew, so the entries placed from now on may be read.
    void entriesReadable();
    // How much of the work is done, of how much in all.
    void progressed(qint64 done, qint64 total);
    void finished();
    void failed(const QString& description);

private:
    void run();
    void setHandle(sqlite3* handle);

    QString m_path;
    TableShape m_shape;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stopping = false;
    // The worker's connection while it is open, for the interruption that stops it.
    std::mutex m_handleMutex;
    sqlite3* m_handle = nullptr;
};
