// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicateFinder.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrderSql.h"
#include "records/CatalogueTable.h"

namespace {

// The group of a record is the first record equal to it in the program's text order: equal
// sort keys. The entries are in key order, so each group's entries stand side by side.
const QString Select = QStringLiteral(
    "SELECT r.Artist, r.Title, r.Category, r.CD, r.LP, r.Cassette, o.Record, "
    "(SELECT min(b.Record) FROM %2 WHERE b.ArtistKey = o.ArtistKey AND b.TitleKey = o.TitleKey), "
    "o.ArtistKey, o.TitleKey FROM %3 WHERE %1 EXISTS (SELECT 1 FROM %2 WHERE "
    "b.ArtistKey = o.ArtistKey AND b.TitleKey = o.TitleKey AND b.Record <> o.Record) "
    "ORDER BY o.ArtistKey, o.TitleKey, o.Record LIMIT ?");
const QString AfterKey = QStringLiteral("(o.ArtistKey, o.TitleKey, o.Record) > (?, ?, ?) AND");

struct Row {
    CatalogueRecord record;
    qint64 group;
};

} // namespace

DuplicateFinder::DuplicateFinder(Database& database)
    : m_database(database) {}

qint64 DuplicateFinder::forEach(const std::function<void(const Group&)>& found) {
    qint64 groups = 0;
    Group current;
    qint64 currentGroup = -1;
    // Every record selected has an equal one, so every group holds two or more.
    auto close = [&] {
        if (!current.empty()) {
            found(current);
            ++groups;
        }
        current.clear();
    };
    // The entries as this connection reads them, which may be the file's and its own beside.
    const TableShape& shape = m_database.orderedShape();
    const QString others = TextOrderSql(shape, QStringLiteral("b")).entriesAlone();
    const QString joined = TextOrderSql(shape).joined();
    QVariantList key;
    std::vector<Row> rows;
    for (;;) {
        rows.clear();
        {
            SqlStatement page(m_database.handle(),
                              Select.arg(key.isEmpty() ? QString() : AfterKey, others, joined),
                              QStringLiteral("The catalogue could not be read"));
            page.bindAll(QVariantList(key) << PageSize);
            while (page.step()) {
                rows.push_back(
                    {{page.value(0).toString(), page.value(1).toString(), page.value(2).toString(),
                      page.value(3).toBool(), page.value(4).toBool(), page.value(5).toBool()},
                     page.int64(7)});
                key = {page.value(8), page.value(9), page.int64(6)};
            }
        }
        for (Row& row : rows) {
            if (row.group != currentGroup)
                close();
            currentGroup = row.group;
            current.push_back(std::move(row.record));
        }
        if (int(rows.size()) < PageSize)
            break;
    }
    close();
    return groups;
}
