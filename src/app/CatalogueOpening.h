// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QString>
#include <memory>
#include <thread>

class Database;

// The catalogue opened on a thread of its own while the main window is built, which takes
// longer. Only an opening that needs nothing of the user is done there: the INI file must give
// every category name first, and an opening that would tell the user something (an upgrade
// that shows its notice, a file that cannot be opened) is left undone, for the start-up to do
// again itself and say why.
class CatalogueOpening {
public:
    CatalogueOpening(const QString& programFolder, const TableShape& table);
    ~CatalogueOpening();
    CatalogueOpening(const CatalogueOpening&) = delete;
    CatalogueOpening& operator=(const CatalogueOpening&) = delete;

    // Waits for the thread; the catalogue it opened, or nullptr when the start-up opens it.
    std::unique_ptr<Database> take();

private:
    void open(const QString& appDir, const TableShape& table);

    std::unique_ptr<Database> m_database;
    std::jthread m_thread;
};
