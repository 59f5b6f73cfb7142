// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Which processes hold a file, and which program each one runs, as /proc shows them to this
// user; a message can then name what keeps a file busy rather than guess.
namespace FileHolders {

// The processes with a flock() lock on the file or folder, as /proc/locks lists them.
QList<qint64> flockHolders(const QString& path);
// The file name of the program the process runs ("korvanel-tool"); empty where it is hidden.
QString programOf(qint64 pid);

} // namespace FileHolders
