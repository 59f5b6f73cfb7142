#include "DuplicateFinder.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"

namespace {

// The group of a record is the first record equal to it in the program's text order: through
// the sort keys where they are up to date, else by the order's collation. %2 and %3 compare
// artist and title, and also end the selected columns, as the key to go on after.
const QString Select = QStringLiteral(
    "SELECT a.Artist, a.Title, a.Category, a.CD, a.LP, a.Cassette, a.rowid, "
    "(SELECT min(b.rowid) FROM Audio AS b WHERE b.%2 = a.%2 AND b.%3 = a.%3), a.%2, a.%3 "
    "FROM Audio AS a WHERE %1 EXISTS (SELECT 1 FROM Audio AS b WHERE b.%2 = a.%2 AND "
    "b.%3 = a.%3 AND b.rowid <> a.rowid) ORDER BY a.%2, a.%3, a.rowid LIMIT ?");
const QString AfterKey = QStringLiteral("(a.%1, a.%2, a.rowid) > (?, ?, ?) AND");

// The compared expression of a text field: its sort key, or the field in the text order.
QString compared(const SortKeyShape* keys, const QString& field) {
    const QString key = keys ? keys->keyOf(field) : QString();
    return key.isEmpty() ? SqlStatement::quotedName(field) + QStringLiteral(" COLLATE ") +
                               QLatin1String(TextOrder::SqlName)
                         : SqlStatement::quotedName(key);
}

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
    const SortKeyShape* keys = m_database.sortKeysOf(CatalogueTable::Name);
    const QString artist = compared(keys, CatalogueTable::Artist);
    const QString title = compared(keys, CatalogueTable::Title);
    QVariantList key;
    std::vector<Row> rows;
    for (;;) {
        rows.clear();
        {
            const QString after = key.isEmpty() ? QString() : AfterKey.arg(artist, title);
            SqlStatement page(m_database.handle(), Select.arg(after, artist, title),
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
