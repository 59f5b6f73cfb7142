#include "RecordInserter.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"

namespace {

const QString Insert = QStringLiteral(
    "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES (?, ?, ?, ?, ?, ?)");
// With the sort keys up to date each row gets its keys as it is written, so that it takes its
// place in the order at once and the lookup finds it.
const QString InsertWithKeys =
    QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette, %1, %2, %3) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
// A duplicate is what the program's text order takes for one: equal sort keys, or equal texts
// by the order's collation where the keys are not up to date. The lookup is a statement of its
// own: an INSERT ... SELECT that reads its own table makes SQLite stage each row in a temporary
// table first, a fifth of an import's time.
const QString LookupByKeys = QStringLiteral("SELECT 1 FROM Audio WHERE %1 = ? AND %2 = ? LIMIT 1");
const QString LookupByTexts = QStringLiteral("SELECT 1 FROM Audio WHERE Artist = ? COLLATE %1 AND "
                                             "Title = ? COLLATE %1 LIMIT 1");
const QString KeysInCatalogue = QStringLiteral("SELECT %1, %2 FROM Audio");

const QString InsertFailed = QStringLiteral("A record could not be added");
const QString LookupFailed = QStringLiteral("The catalogue could not be searched for duplicates");

// Reading the keys already in the catalogue into the filter costs about a tenth of looking up
// as many rows, so it pays while the file holds at least a tenth as many rows.
constexpr qint64 CatalogueRowsPerFileRow = 10;

QString keyColumn(const SortKeyShape& keys, const QString& field) {
    return SqlStatement::quotedName(keys.keyOf(field));
}

QString insertSql(const SortKeyShape* keys) {
    if (!keys)
        return Insert;
    return InsertWithKeys.arg(keyColumn(*keys, CatalogueTable::Artist),
                              keyColumn(*keys, CatalogueTable::Title),
                              keyColumn(*keys, CatalogueTable::Category));
}

QString keyPairSql(const QString& sql, const SortKeyShape& keys) {
    return sql.arg(keyColumn(keys, CatalogueTable::Artist), keyColumn(keys, CatalogueTable::Title));
}

} // namespace

RecordInserter::RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows)
    : m_database(database)
    , m_byKeys(database.sortKeysOf(CatalogueTable::Name) != nullptr)
    , m_insert(database.handle(), insertSql(database.sortKeysOf(CatalogueTable::Name)),
               InsertFailed) {
    if (!lookForDuplicates)
        return;
    const SortKeyShape* keys = database.sortKeysOf(CatalogueTable::Name);
    m_lookup.emplace(database.handle(),
                     keys ? keyPairSql(LookupByKeys, *keys)
                          : LookupByTexts.arg(QLatin1String(TextOrder::SqlName)),
                     LookupFailed);
    if (keys)
        fillFilter(expectedRows);
}

RecordInserter::~RecordInserter() = default;

void RecordInserter::fillFilter(qint64 expectedRows) {
    m_filter = std::make_unique<KeyFilter>();
    const qint64 limit = expectedRows < 0 ? -1 : expectedRows * CatalogueRowsPerFileRow;
    BoundStatement scan(m_database.handle(),
                        keyPairSql(KeysInCatalogue, *m_database.sortKeysOf(CatalogueTable::Name)),
                        LookupFailed);
    for (qint64 rows = 0; scan.step(); ++rows) {
        if (rows == limit) {
            m_filter.reset();
            return;
        }
        m_filter->add(scan.blob(0), scan.blob(1));
    }
}

void RecordInserter::makeKeys(const CatalogueRecord& record) {
    if (!m_byKeys)
        return;
    m_artistKey = m_artists.keyOf(record.artist);
    m_titleKey = m_titles.keyOf(record.title);
    m_categoryKey = m_categories.keyOf(record.category);
}

bool RecordInserter::isPresent(const CatalogueRecord& record) {
    if (!m_byKeys) {
        m_lookup->bindText(1, record.artist);
        m_lookup->bindText(2, record.title);
        return m_lookup->runOnce();
    }
    if (m_filter && !m_filter->mayHold(m_artistKey, m_titleKey))
        return false;
    m_lookup->bindBlob(1, m_artistKey);
    m_lookup->bindBlob(2, m_titleKey);
    return m_lookup->runOnce();
}

void RecordInserter::insert(const CatalogueRecord& record) {
    m_insert.bindText(1, record.artist);
    m_insert.bindText(2, record.title);
    m_insert.bindText(3, record.category);
    m_insert.bindBool(4, record.cd);
    m_insert.bindBool(5, record.lp);
    m_insert.bindBool(6, record.cassette);
    if (m_byKeys) {
        m_insert.bindBlob(7, m_artistKey);
        m_insert.bindBlob(8, m_titleKey);
        m_insert.bindBlob(9, m_categoryKey);
    }
    m_insert.runOnce();
    if (m_filter)
        m_filter->add(m_artistKey, m_titleKey);
}

bool RecordInserter::addUnlessPresent(const CatalogueRecord& record) {
    makeKeys(record);
    if (isPresent(record))
        return false;
    insert(record);
    return true;
}

void RecordInserter::add(const CatalogueRecord& record) {
    makeKeys(record);
    insert(record);
}
