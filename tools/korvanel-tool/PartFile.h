// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A file written under a name of its own beside its target ("name.part-XXXXXX") until it is
// complete. It holds a lock on itself while its writer lives, so that a later run tells the
// parts a killed run left from those another run is writing, and removes only the first.
class PartFile {
public:
    // Raises ToolFailure, naming the target, when no part can be made beside it.
    explicit PartFile(const QString& target);
    // Removes the part and its journal files unless it was renamed to its target.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    QString path() const { return m_path; }
    // Gives the part its target's name; false when the target exists or the folder refuses.
    bool rename();

    // Removes the parts that no living run holds, with their journals, from the folder: the
    // empty ones and those that hold an SQLite file.
    static void removeLeftovers(const QString& folder);

private:
    QString m_target;
    QString m_path;
    int m_lock = -1;
    bool m_renamed = false;
};
