// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// True when the file at path can be opened for reading; a missing file, a folder and a file
// that refuses reading all count as absent. Never reports an error and leaves nothing open.
bool FileExists(const QString& path);
