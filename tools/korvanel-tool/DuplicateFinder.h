// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"

#include <functional>
#include <vector>

class Database;

// Finds the groups of records with the same Artist and Title, compared as the catalogue's
// columns compare text, in the main window's order, a page of records at a time.
class DuplicateFinder {
public:
    static constexpr int PageSize = 4096;

    using Group = std::vector<CatalogueRecord>;

    explicit DuplicateFinder(Database& database);

    // Calls found for every group of two or more records; returns the number of groups.
    qint64 forEach(const std::function<void(const Group&)>& found);

private:
    Database& m_database;
};
