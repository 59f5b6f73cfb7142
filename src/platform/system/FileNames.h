// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's files are named without regard to letter case, as on the Windows system it
// came from; these helpers bridge that to a case-sensitive file system.

// The directory with exactly one trailing separator, letter case kept as given.
QString appDirFrom(const QString& executableDir);

// The path itself when it exists; otherwise the path with the real name of the directory
// entry that matches its file name ignoring letter case, if there is one; otherwise the path.
QString resolveFileName(const QString& path);
