#pragma once

#include "maintenance/FileOperations.h"

// The compaction's file steps on the real file system.
class DiskFileOperations : public FileOperations {
public:
    void remove(const QString& path) override;
    void compact(const QString& source, const QString& target) override;
    void flushFile(const QString& path) override;
    void flushFolder(const QString& path) override;
    void check(const QString& copy, const QString& source) override;
    void link(const QString& existing, const QString& newName) override;
    void rename(const QString& from, const QString& to) override;
};
