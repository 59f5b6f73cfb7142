// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maintenance/FileOperations.h"

#include <memory>
#include <thread>
#include <vector>

class WriterLock;

// The compaction's file steps on the real file system.
class DiskFileOperations : public FileOperations {
public:
    DiskFileOperations();
    ~DiskFileOperations() override;

    void hold(const QString& path) override;
    void release() override;
    void remove(const QString& path) override;
    void compact(const QString& source, const QString& target) override;
    void flushFile(const QString& path) override;
    void flushFolder(const QString& path) override;
    void check(const QString& copy, const QString& source) override;
    void link(const QString& existing, const QString& newName) override;
    void rename(const QString& from, const QString& to) override;

private:
    std::unique_ptr<WriterLock> m_hold;
    // Each closes the last handle of a deleted file, which frees its blocks.
    std::vector<std::jthread> m_freeing;
};
