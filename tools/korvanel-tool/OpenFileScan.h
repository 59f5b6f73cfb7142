// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Which other processes hold a file open. SQLite holds no lock while a connection is idle, so
// a lock test alone cannot tell whether the main program has the catalogue open; its open file
// descriptor can. Only processes whose /proc entries this user may read are seen.
namespace OpenFileScan {

QList<qint64> otherProcessesHolding(const QString& path);

} // namespace OpenFileScan
