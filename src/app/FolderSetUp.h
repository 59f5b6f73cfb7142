// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Makes ready the folder the program keeps its files in. Its own folder is used as it lies;
// the user's data folder of an installed program is made (for the user alone) on the first
// start, refused when someone else could change it, and given the installed defaults that it
// lacks. An interrupted compaction is put right before anything is added, so that a catalogue
// left under another name is never replaced by an empty one.
class FolderSetUp {
public:
    explicit FolderSetUp(const QString& executableDir);

    // False when the program cannot start; failure() says why.
    bool prepare();
    QString folder() const { return m_folder; }
    QString failure() const { return m_failure; }

private:
    bool make();
    bool seed(const QString& name);
    bool catalogueMaySeed() const;
    void removeStaleProgram() const;
    bool fail(const QString& text);

    QString m_executableDir;
    QString m_folder;
    QString m_failure;
};
