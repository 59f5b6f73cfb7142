// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which folder the program and korvanel-tool keep their files in. A program that stands beside
// a catalogue or an INI file (an unpacked folder, the staged build) keeps them in its own
// folder; an installed one keeps them in the user's data folder, seeded from the installed
// defaults.
class FolderRule {
public:
    static inline const QString FolderName = QStringLiteral("korvanel");

    // The folder for a program whose executable lies in executableDir, without a trailing
    // separator.
    static QString folderFor(const QString& executableDir);
    // Whether the folder holds a catalogue or an INI file under any letter case.
    static bool holdsProgramFiles(const QString& folder);
    // The user's data folder: $XDG_DATA_HOME/korvanel when XDG_DATA_HOME is absolute, otherwise
    // ~/.local/share/korvanel, as the XDG base directories say.
    static QString userFolder();
    // The installed defaults for an executable in prefix/bin: prefix/share/korvanel.
    static QString installedDefaults(const QString& executableDir);
    // Empty when the folder is safe to keep the user's files in; otherwise the reason it is
    // not: another user owns it, or others may write in it.
    static QString refusal(const QString& folder);
};
