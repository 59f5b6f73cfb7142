// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct sqlite3;

// Keeps a compaction and the program's writers apart. Every read-write connection holds the
// shared lock; a compaction holds the exclusive one, which it gets only while no connection
// elsewhere may write, and which keeps new writers out until the compacted file is in place.
//
// The lock is taken on the file's folder: a second descriptor of the file itself would, once
// closed, drop the locks SQLite holds on that file for this process.
class WriterLock {
public:
    enum class Kind { Shared, Exclusive };

    // Raises DatabaseError, naming the file, when the other kind is held elsewhere. The
    // exclusive lock also takes SQLite's write lock on the file, so that a writer outside the
    // program waits as well; the file must exist. Where the folder cannot be locked at all,
    // the shared lock is done without and the exclusive one refused.
    WriterLock(const QString& path, Kind kind);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    void holdWrites(const QString& path);
    void leaveWriteAheadLog(const QString& path);

    int m_folder = -1;
    sqlite3* m_writes = nullptr;
};
