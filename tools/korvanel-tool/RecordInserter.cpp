#include "RecordInserter.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"

#include <sqlite3.h>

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
const QString RowsUpTo = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Audio LIMIT ?)");
const QString IndexSql = QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND "
                                        "name = ? COLLATE NOCASE AND sql IS NOT NULL");

// The rows written without a lookup that may be duplicates, with their report notes.
const QString Candidates = QStringLiteral(
    "CREATE TEMP TABLE ImportCandidates (Record INTEGER PRIMARY KEY, Line INTEGER, Note TEXT)");
const QString AddCandidate =
    QStringLiteral("INSERT INTO temp.ImportCandidates (Record, Line, Note) VALUES (?, ?, ?)");
// A candidate is a duplicate when an earlier row has its keys: the first of equal rows stays.
const QString RemoveDuplicates = QStringLiteral(
    "DELETE FROM Audio WHERE rowid IN (SELECT Record FROM temp.ImportCandidates) AND EXISTS "
    "(SELECT 1 FROM Audio AS Earlier WHERE Earlier.%1 = Audio.%1 AND Earlier.%2 = Audio.%2 AND "
    "Earlier.rowid < Audio.rowid)");
const QString KeptNotes = QStringLiteral(
    "SELECT Line, Note FROM temp.ImportCandidates WHERE Note IS NOT NULL AND EXISTS (SELECT 1 "
    "FROM Audio WHERE Audio.rowid = Record) ORDER BY Line");

const QString InsertFailed = QStringLiteral("A record could not be added");
const QString LookupFailed = QStringLiteral("The catalogue could not be searched for duplicates");
const QString IndexFailed = QStringLiteral("The catalogue's order could not be brought up to date");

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

// The sort key of a text, made once per distinct text; a null text has the null key (NULL).
QByteArray keyOf(TextMemo<QByteArray>& memo, const QString& text) {
    if (text.isNull())
        return {};
    return memo.of(text, [&] { return TextOrder::sortKey(text); });
}

} // namespace

RecordInserter::RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows,
                               RowNote note)
    : m_database(database)
    , m_byKeys(database.sortKeysOf(CatalogueTable::Name) != nullptr)
    , m_note(std::move(note))
    , m_insert(database.handle(), insertSql(database.sortKeysOf(CatalogueTable::Name)),
               InsertFailed) {
    const SortKeyShape* keys = database.sortKeysOf(CatalogueTable::Name);
    const bool largeFile = keys && catalogueRows(expectedRows + 1) <= expectedRows;
    if (lookForDuplicates && keys)
        fillFilter(expectedRows);
    if (largeFile)
        leaveOutIndex();
    if (!lookForDuplicates)
        return;
    if (!m_indexSql.isEmpty()) {
        m_database.execute(Candidates, LookupFailed);
        m_candidates.emplace(database.handle(), AddCandidate, LookupFailed);
        return;
    }
    m_lookup.emplace(database.handle(),
                     keys ? keyPairSql(LookupByKeys, *keys)
                          : LookupByTexts.arg(QLatin1String(TextOrder::SqlName)),
                     LookupFailed);
}

RecordInserter::~RecordInserter() = default;

// Counts no further than needed, so a small file in a large catalogue costs no full count.
qint64 RecordInserter::catalogueRows(qint64 atMost) const {
    SqlStatement count(m_database.handle(), RowsUpTo, LookupFailed);
    count.bindInt64(1, atMost);
    count.step();
    return count.int64(0);
}

void RecordInserter::fillFilter(qint64 expectedRows) {
    m_filter = std::make_unique<KeyFilter>();
    const qint64 limit = expectedRows * CatalogueRowsPerFileRow;
    SqlStatement scan(m_database.handle(),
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

// Dropped inside the import's transaction, so a failed import leaves the index as it was.
void RecordInserter::leaveOutIndex() {
    const QString index = m_database.sortKeysOf(CatalogueTable::Name)->index;
    SqlStatement find(m_database.handle(), IndexSql, IndexFailed);
    find.bindText(1, index);
    if (!find.step())
        return;
    m_indexSql = find.value(0).toString();
    find.reset();
    m_database.execute(QStringLiteral("DROP INDEX %1").arg(SqlStatement::quotedName(index)),
                       IndexFailed);
}

void RecordInserter::makeKeys(const CatalogueRecord& record) {
    if (!m_byKeys)
        return;
    m_artistKey = keyOf(m_artists, record.artist);
    m_titleKey = keyOf(m_titles, record.title);
    m_categoryKey = keyOf(m_categories, record.category);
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
    m_insert.bindInt64(4, record.cd);
    m_insert.bindInt64(5, record.lp);
    m_insert.bindInt64(6, record.cassette);
    if (m_byKeys) {
        m_insert.bindBlob(7, m_artistKey);
        m_insert.bindBlob(8, m_titleKey);
        m_insert.bindBlob(9, m_categoryKey);
    }
    m_insert.runOnce();
}

void RecordInserter::noteCandidate(qint64 line, const QString& note) {
    m_candidates->bindInt64(1, sqlite3_last_insert_rowid(m_database.handle()));
    m_candidates->bindInt64(2, line);
    if (note.isEmpty())
        m_candidates->bindText(3, QString()); // no note: NULL
    else
        m_candidates->bindText(3, note);
    m_candidates->runOnce();
}

bool RecordInserter::add(const CatalogueRecord& record, qint64 line, const QString& note) {
    makeKeys(record);
    if (m_lookup && isPresent(record))
        return false;
    const bool candidate =
        m_candidates && (!m_filter || m_filter->mayHold(m_artistKey, m_titleKey));
    insert(record);
    if (m_filter)
        m_filter->add(m_artistKey, m_titleKey);
    if (candidate)
        noteCandidate(line, note);
    else if (!note.isEmpty())
        m_note(line, note);
    return true;
}

qint64 RecordInserter::removeLateDuplicates() {
    const SortKeyShape& keys = *m_database.sortKeysOf(CatalogueTable::Name);
    m_database.execute(keyPairSql(RemoveDuplicates, keys), LookupFailed);
    const qint64 removed = sqlite3_changes64(m_database.handle());
    {
        SqlStatement notes(m_database.handle(), KeptNotes, LookupFailed);
        while (notes.step())
            m_note(notes.int64(0), notes.value(1).toString());
    }
    m_candidates.reset();
    m_database.execute(QStringLiteral("DROP TABLE temp.ImportCandidates"), LookupFailed);
    return removed;
}

qint64 RecordInserter::finish() {
    if (m_indexSql.isEmpty())
        return 0;
    m_database.execute(m_indexSql, IndexFailed);
    m_indexSql.clear();
    return m_candidates ? removeLateDuplicates() : 0;
}
