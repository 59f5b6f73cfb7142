// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;

// Writes realistic catalogues for benchmarks: artists with many releases each, names in mixed
// letter case, with accents and apostrophes, every category and media combination, and some
// records whose category is none of the nine names. The same seed gives the same file.
class CatalogueGenerator {
public:
    // Creates the catalogue at path (which must not exist) from the delivered schema.
    static void write(const QString& path, const QString& schemaSql, int records, quint64 seed);

private:
    static void insertRecords(Database& db, int records, quint64 seed);
};
