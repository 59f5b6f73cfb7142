#include "CataloguePages.h"

#include "platform/database/Database.h"
#include "platform/database/KeysetQueries.h"
#include "platform/database/RecordSource.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

namespace {

// Where each field stands in a result row of the keyset queries.
struct Columns {
    std::array<int, 6> fields{};
    int firstKey = 0;
};

Columns columnsOf(const SqlStatement& page, int keyLength) {
    const QStringList names = {CatalogueTable::Artist,   CatalogueTable::Title,
                               CatalogueTable::Category, CatalogueTable::CD,
                               CatalogueTable::LP,       CatalogueTable::Cassette};
    Columns columns;
    columns.firstKey = page.columnCount() - keyLength;
    for (size_t i = 0; i < columns.fields.size(); ++i) {
        for (int column = 1; column < columns.firstKey; ++column) {
            if (page.columnName(column).compare(names.at(qsizetype(i)), Qt::CaseInsensitive) == 0) {
                columns.fields.at(i) = column;
                break;
            }
        }
    }
    return columns;
}

} // namespace

CataloguePages::CataloguePages(Database& database)
    : m_database(database) {}

void CataloguePages::forEach(const std::function<void(const CatalogueRecord&)>& visit) {
    // In the main window's order: through the sort keys where they are up to date.
    RecordSource source = RecordSource::parse(
        QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
            .arg(CatalogueTable::Name, CatalogueTable::Artist, CatalogueTable::Title));
    if (const SortKeyShape* keys = m_database.sortKeysOf(CatalogueTable::Name))
        source = source.throughSortKeys(*keys);
    const bool notNull = m_database.isNotNull(CatalogueTable::Name, CatalogueTable::Artist) &&
                         m_database.isNotNull(CatalogueTable::Name, CatalogueTable::Title);
    const KeysetQueries queries(source, notNull);
    KeysetQueries::Query query = queries.first(PageSize);
    std::vector<CatalogueRecord> records;
    records.reserve(PageSize);
    for (;;) {
        QVariantList lastKey;
        {
            SqlStatement page(m_database.handle(), query.sql,
                              QStringLiteral("The catalogue could not be read"));
            page.bindAll(query.values);
            const Columns columns = columnsOf(page, queries.keyLength());
            while (page.step()) {
                const auto& at = columns.fields;
                records.push_back({page.value(at[0]).toString(), page.value(at[1]).toString(),
                                   page.value(at[2]).toString(), page.value(at[3]).toBool(),
                                   page.value(at[4]).toBool(), page.value(at[5]).toBool()});
                if (int(records.size()) == PageSize) {
                    for (int k = columns.firstKey; k < page.columnCount(); ++k)
                        lastKey << page.value(k);
                }
            }
        }
        for (const CatalogueRecord& record : records)
            visit(record);
        if (lastKey.isEmpty())
            return;
        records.clear();
        query = queries.after(lastKey, PageSize);
    }
}
