// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/ProgramFiles.h"

#include "platform/system/FileNames.h"

// Joins folder and file name as plain text, then resolves the path anew on each call.
ProgramFiles::ProgramFiles(const QString& appDir)
    : m_appDir(appDir) {}

QString ProgramFiles::inFolder(const QString& name) const {
    return resolveFileName(m_appDir + name);
}
