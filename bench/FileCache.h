// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the operating system holds of a catalogue in memory decides how long a read of a page
// SQLite does not hold takes. Whatever ran before (another benchmark's copies, an import), the
// figures of each catalogue size are taken with its whole file read once.
namespace FileCache {

void readWhole(const QString& path);

} // namespace FileCache
