// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Reads one value from an INI file the way the Windows API of the same name does, so that
// configuration files written for the original program give the same answers here. Returns
// at most bufferSize - 1 characters; a missing or unreadable file, section or key gives
// defaultText without its trailing blanks.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultText, int bufferSize, const QString& iniPath);
