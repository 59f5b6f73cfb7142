// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The file steps of a compaction, one call each, so that a test can make any single step fail.
// Every operation raises DatabaseError with a description naming the file and the reason.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // Keeps every other writer off the catalogue until release(); refused while another copy
    // of the program has it open for writing.
    virtual void hold(const QString& path) = 0;
    virtual void release() = 0;

    virtual void remove(const QString& path) = 0;
    // Writes a compacted copy of the catalogue at source under target, which must not exist.
    virtual void compact(const QString& source, const QString& target) = 0;
    // Makes the file's content durable on disk.
    virtual void flushFile(const QString& path) = 0;
    // Makes the names in the folder durable on disk, after a file was written or renamed.
    virtual void flushFolder(const QString& path) = 0;
    // Refuses a copy that is damaged or holds another number of records than the source.
    virtual void check(const QString& copy, const QString& source) = 0;
    // A second name for an existing file (a hard link); newName must not exist.
    virtual void link(const QString& existing, const QString& newName) = 0;
    // Renames in one step, replacing a file already under the new name.
    virtual void rename(const QString& from, const QString& to) = 0;
};
