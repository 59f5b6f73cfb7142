// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FileOperations;

// What a compaction cut off by a crash or a power cut left behind: put right at the next start
// where the files say what was under way, and explained to the user where they do not.
namespace CatalogueRecovery {

// Finishes or undoes the step the compaction was at, so that "korvanel.mdb" holds the records
// and "korvanel.bak", where there is one, is a file of its own rather than a second name of
// the catalogue. Nothing is done while the catalogue has a name of its own. Raises
// DatabaseError when a step fails.
void finishInterruptedCompaction(const QString& appDir, FileOperations& files);
void finishInterruptedCompaction(const QString& appDir);

// Empty when "korvanel.mdb" is there or no whole catalogue is left under the other names;
// otherwise a paragraph, starting with a blank line, that names the file and how to recover.
// Every candidate is read as it lies: a stale journal beside it is neither played nor removed.
QString advice(const QString& appDir);

} // namespace CatalogueRecovery
