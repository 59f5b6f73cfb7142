// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Waits until the disk holds a file's bytes, or a folder's names: a rename or the removal of
// a journal survives a power cut only once its folder is synced. Raises ToolFailure.
namespace DiskSync {

void file(const QString& path);
void folderOf(const QString& path);

} // namespace DiskSync
