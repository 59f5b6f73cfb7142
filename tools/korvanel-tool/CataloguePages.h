#pragma once

#include "CatalogueRecord.h"

#include <functional>
#include <vector>

class Database;

// Walks table Audio in the main window's order (Artist, Title, then the order of entry) a page
// at a time. Each page is read in a short read of its own and handed on only after it, so a
// slow reader of the output (a pipe, a full disk) never keeps the main program from saving.
class CataloguePages {
public:
    static constexpr int PageSize = 4096;

    explicit CataloguePages(Database& database);

    // Calls visit for every record, in order.
    void forEach(const std::function<void(const CatalogueRecord&)>& visit);

private:
    Database& m_database;
};
