// SPDX-License-Identifier: GPL-3.0-or-later
#include "CataloguePages.h"

#include "platform/database/Database.h"
#include "platform/database/KeysetQueries.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

namespace {

// The fields read, in this order after the rowid that the keyset queries select first.
enum Column { Artist = 1, Title, Category, CD, LP, Cassette, FirstKey };

} // namespace

// Anything but an integer goes by QVariant's toBool, which ignores case, so "False" is false too.
bool CataloguePages::isTrue(const SqlStatement& page, int column) {
    return page.holdsInteger(column) ? page.int64(column) != 0 : page.value(column).toBool();
}

CataloguePages::CataloguePages(Database& database)
    : m_database(database) {}

// Pages by key and not by offset: each query after the first starts behind the last key read, so
// rows added or deleted between two pages do not shift the rest.
void CataloguePages::forEach(const std::function<void(const Row&)>& row,
                             const std::function<void()>& pageRead) {
    // In the main window's order.
    const QStringList fields = {CatalogueTable::Artist,   CatalogueTable::Title,
                                CatalogueTable::Category, CatalogueTable::CD,
                                CatalogueTable::LP,       CatalogueTable::Cassette};
    const Selection all{CatalogueTable::Name, {}, {CatalogueTable::Artist, CatalogueTable::Title}};
    const KeysetQueries queries(all, m_database.orderedShape(), fields);
    KeysetQueries::Query query = queries.first(PageSize);
    for (;;) {
        QVariantList lastKey;
        {
            // The inner block destroys the statement, which ends the read before pageRead may wait
            // on the output. The key is copied out as values because it has to outlive the
            // statement.
            SqlStatement page(m_database.handle(), query.sql,
                              QStringLiteral("The catalogue could not be read"));
            for (int i = 0; i < int(query.values.size()); ++i)
                page.bind(i + 1, query.values.at(i));
            int rows = 0;
            while (page.step()) {
                row({page.utf8(Artist), page.utf8(Title), page.utf8(Category), isTrue(page, CD),
                     isTrue(page, LP), isTrue(page, Cassette)});
                // Only a full page leaves a key, and no key ends the walk. 10,000 records come as
                // 4096, 4096 and 1808; exactly 4096 need a second, empty page, and pageRead runs
                // for that one too.
                if (++rows == PageSize) {
                    for (int k = 0; k < queries.keyLength(); ++k)
                        lastKey << page.value(FirstKey + k);
                }
            }
        }
        pageRead();
        if (lastKey.isEmpty())
            return;
        query = queries.after(lastKey, PageSize);
    }
}
