#include "DuplicateFinder.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"

namespace {

// The group of a record is the first record equal to it, found by the columns' own
// comparison, so that the grouping follows the catalogue's collation whatever it is.
const QString Select = QStringLiteral(
    "SELECT a.Artist, a.Title, a.Category, a.CD, a.LP, a.Cassette, a.rowid, "
    "(SELECT min(b.rowid) FROM Audio AS b WHERE b.Artist = a.Artist AND b.Title = a.Title) "
    "FROM Audio AS a WHERE %1 EXISTS (SELECT 1 FROM Audio AS b WHERE b.Artist = a.Artist AND "
    "b.Title = a.Title AND b.rowid <> a.rowid) ORDER BY a.Artist, a.Title, a.rowid LIMIT ?");
const QString AfterKey = QStringLiteral("(a.Artist, a.Title, a.rowid) > (?, ?, ?) AND");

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
    QVariantList key;
    std::vector<Row> rows;
    for (;;) {
        rows.clear();
        {
            SqlStatement page(m_database.handle(), Select.arg(key.isEmpty() ? QString() : AfterKey),
                              QStringLiteral("The catalogue could not be read"));
            page.bindAll(QVariantList(key) << PageSize);
            while (page.step()) {
                rows.push_back(
                    {{page.value(0).toString(), page.value(1).toString(), page.value(2).toString(),
                      page.value(3).toBool(), page.value(4).toBool(), page.value(5).toBool()},
                     page.int64(7)});
                key = {page.value(0), page.value(1), page.int64(6)};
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
