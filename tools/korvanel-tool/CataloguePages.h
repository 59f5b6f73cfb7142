// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <functional>

class Database;
class SqlStatement;

// Walks table Audio in the main window's order (Artist, Title, then the order of entry) a page
// at a time. Each page is read in a short read of its own, and what may wait (writing to a
// pipe, a full disk) is done only after it, so a slow reader of the output never keeps the
// main program from saving.
class CataloguePages {
public:
    static constexpr int PageSize = 4096;

    // One record as read: texts as UTF-8, valid only during the call.
    struct Row {
        QByteArrayView artist;
        QByteArrayView title;
        QByteArrayView category; // null for NULL
        bool cd = false;
        bool lp = false;
        bool cassette = false;
    };

    explicit CataloguePages(Database& database);

    // Calls row for every record, in order, while its page is read, and pageRead after each
    // page's read has ended.
    void forEach(const std::function<void(const Row&)>& row, const std::function<void()>& pageRead);

    // A Yes/No field as the program reads it: numbers other than 0, texts other than empty, "0"
    // and "false".
    static bool isTrue(const SqlStatement& page, int column);

private:
    Database& m_database;
};
