// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Which processes hold a file, and which program each one runs, as /proc shows them to this
// user; a message can then name what keeps a file busy rather than guess.
namespace FileHolders {

// The processes with a lock on the file or folder, as /proc/locks lists them: flock() locks,
// and the record locks SQLite takes while it reads or writes.
QList<qint64> lockHolders(const QString& path);
// Those of them with a write lock: on a database, the one that writes to it now.
QList<qint64> writeLockHolders(const QString& path);
// The file name of the program the process runs ("korvanel-tool"); empty where it is hidden.
QString programOf(qint64 pid);

} // namespace FileHolders
