// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordInserter.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"

#include <sqlite3.h>
#include <string>

namespace {

const QString Insert = QStringLiteral(
    "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES (?, ?, ?, ?, ?, ?)");
// A row of a small file gets its entry in the order as it is written, so that it takes its
// place at once and the lookup finds it.
const QString InsertEntry =
    QStringLiteral("INSERT INTO AudioOrder (ArtistKey, TitleKey, Record, CategoryKey, CD, LP, "
                   "Cassette) VALUES (?, ?, ?, ?, ?, ?, ?)");
// A duplicate is what the program's text order takes for one: equal sort keys. The lookup is a
// statement of its own: an INSERT ... SELECT that reads its own table makes SQLite stage each
// row in a temporary table first, a fifth of an import's time.
const QString Lookup =
    QStringLiteral("SELECT 1 FROM AudioOrder WHERE ArtistKey = ? AND TitleKey = ? LIMIT 1");
const QString KeysInCatalogue = QStringLiteral("SELECT ArtistKey, TitleKey FROM AudioOrder");
const QString RowsUpTo = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Audio LIMIT ?)");

// The notes of a large file's rows, reported once it is known which rows stay.
const QString Notes = QStringLiteral(
    "CREATE TEMP TABLE ImportNotes (Record INTEGER PRIMARY KEY, Line INTEGER, Note TEXT)");
const QString AddNote =
    QStringLiteral("INSERT INTO temp.ImportNotes (Record, Line, Note) VALUES (?, ?, ?)");
// The entries in their order: equal keys stand together, the earliest row first, so a row of the
// file is a duplicate exactly when the entry before it has its keys.
const QString EntriesInOrder = QStringLiteral(
    "SELECT ArtistKey, TitleKey, Record FROM main.AudioOrder ORDER BY ArtistKey, TitleKey, Record");
const QString Duplicates = QStringLiteral("CREATE TEMP TABLE ImportDuplicates (Record INTEGER "
                                          "PRIMARY KEY, ArtistKey BLOB, TitleKey BLOB)");
const QString AddDuplicate = QStringLiteral(
    "INSERT INTO temp.ImportDuplicates (Record, ArtistKey, TitleKey) VALUES (?, ?, ?)");
const QString RemoveDuplicateRows = QStringLiteral(
    "DELETE FROM main.Audio WHERE rowid IN (SELECT Record FROM temp.ImportDuplicates)");
const QString RemoveDuplicateEntries = QStringLiteral(
    "DELETE FROM main.AudioOrder WHERE (ArtistKey, TitleKey, Record) IN (SELECT ArtistKey, "
    "TitleKey, Record FROM temp.ImportDuplicates)");
const QString KeptNotes =
    QStringLiteral("SELECT Line, Note FROM temp.ImportNotes WHERE Record NOT IN (SELECT Record "
                   "FROM temp.ImportDuplicates) ORDER BY Line");
const QString DropTemporary =
    QStringLiteral("DROP TABLE temp.ImportNotes; DROP TABLE temp.ImportDuplicates");

const QString InsertFailed = QStringLiteral("A record could not be added");
const QString LookupFailed = QStringLiteral("The catalogue could not be searched for duplicates");

// Reading the keys already in the catalogue into the filter costs about a tenth of looking up
// as many rows, so it pays while the file holds at least a tenth as many rows.
constexpr qint64 CatalogueRowsPerFileRow = 10;

// The sort key of a text, made once per distinct text; a null text has the null key, or in an
// ordered key the empty one.
QByteArray keyOf(TextMemo<QByteArray>& memo, const QString& text, bool ordered) {
    if (text.isNull())
        return ordered ? QByteArray("") : QByteArray();
    return memo.of(text, [&] { return TextOrder::sortKey(text); });
}

// An entry's key as it stands until the walk goes on; an empty key stays a key, not NULL.
QByteArray keyBytes(QByteArrayView key) {
    return key.isEmpty() ? QByteArray("") : QByteArray::fromRawData(key.data(), key.size());
}

} // namespace

RecordInserter::RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows,
                               RowNote note)
    : m_database(database)
    , m_note(std::move(note))
    , m_insert(database.handle(), Insert, InsertFailed) {
    // The statements name the order table, which must be the file's own and up to date.
    database.orderedShape();
    m_entriesAtEnd = catalogueRows(expectedRows + 1) <= expectedRows;
    if (m_entriesAtEnd) {
        m_lastRowBefore = database.beginBulkWrite();
        m_duplicatesAtEnd = lookForDuplicates;
        if (lookForDuplicates) {
            m_database.execute(Notes, LookupFailed);
            m_database.execute(Duplicates, LookupFailed);
            m_laterNote.emplace(database.handle(), AddNote, LookupFailed);
        }
        return;
    }
    m_insertEntry.emplace(database.handle(), InsertEntry, InsertFailed);
    if (!lookForDuplicates)
        return;
    fillFilter(expectedRows);
    m_lookup.emplace(database.handle(), Lookup, LookupFailed);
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
    SqlStatement scan(m_database.handle(), KeysInCatalogue, LookupFailed);
    for (qint64 rows = 0; scan.step(); ++rows) {
        if (rows == limit) {
            m_filter.reset();
            return;
        }
        m_filter->add(scan.blob(0), scan.blob(1));
    }
}

void RecordInserter::makeKeys(const CatalogueRecord& record) {
    m_artistKey = keyOf(m_artists, record.artist, true);
    m_titleKey = keyOf(m_titles, record.title, true);
    m_categoryKey = keyOf(m_categories, record.category, false);
}

bool RecordInserter::isPresent() {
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
    m_insert.runOnce();
    if (!m_insertEntry)
        return;
    m_insertEntry->bindBlob(1, m_artistKey);
    m_insertEntry->bindBlob(2, m_titleKey);
    m_insertEntry->bindInt64(3, sqlite3_last_insert_rowid(m_database.handle()));
    m_insertEntry->bindBlob(4, m_categoryKey);
    m_insertEntry->bindInt64(5, record.cd);
    m_insertEntry->bindInt64(6, record.lp);
    m_insertEntry->bindInt64(7, record.cassette);
    m_insertEntry->runOnce();
}

void RecordInserter::noteLater(qint64 line, const QString& note) {
    m_laterNote->bindInt64(1, sqlite3_last_insert_rowid(m_database.handle()));
    m_laterNote->bindInt64(2, line);
    m_laterNote->bindText(3, note);
    m_laterNote->runOnce();
}

bool RecordInserter::add(const CatalogueRecord& record, qint64 line, const QString& note) {
    // Rows whose entries come at the end are checked for duplicates there, in the entries' order.
    if (m_insertEntry)
        makeKeys(record);
    if (m_lookup && isPresent())
        return false;
    insert(record);
    if (m_filter)
        m_filter->add(m_artistKey, m_titleKey);
    if (note.isEmpty())
        return true;
    if (m_laterNote)
        noteLater(line, note);
    else
        m_note(line, note);
    return true;
}

void RecordInserter::findLateDuplicates() {
    SqlStatement entries(m_database.handle(), EntriesInOrder, LookupFailed);
    SqlStatement duplicate(m_database.handle(), AddDuplicate, LookupFailed);
    // The keys of the entry before, in buffers that keep their room from entry to entry.
    std::string artist;
    std::string title;
    while (entries.step()) {
        const QByteArrayView nextArtist = entries.blob(0);
        const QByteArrayView nextTitle = entries.blob(1);
        const qint64 record = entries.int64(2);
        if (record > m_lastRowBefore && nextArtist == QByteArrayView(artist) &&
            nextTitle == QByteArrayView(title)) {
            duplicate.bindInt64(1, record);
            duplicate.bindBlob(2, keyBytes(nextArtist));
            duplicate.bindBlob(3, keyBytes(nextTitle));
            duplicate.runOnce();
            continue;
        }
        artist.assign(nextArtist.data(), size_t(nextArtist.size()));
        title.assign(nextTitle.data(), size_t(nextTitle.size()));
    }
}

// The duplicates go with their entries while the triggers are set aside again, so that nothing
// is noted for them.
qint64 RecordInserter::removeLateDuplicates() {
    const qint64 lastRow = m_database.beginBulkWrite();
    findLateDuplicates();
    m_database.execute(RemoveDuplicateRows, LookupFailed);
    const qint64 removed = sqlite3_changes64(m_database.handle());
    m_database.execute(RemoveDuplicateEntries, LookupFailed);
    {
        SqlStatement notes(m_database.handle(), KeptNotes, LookupFailed);
        while (notes.step())
            m_note(notes.int64(0), notes.value(1).toString());
    }
    m_laterNote.reset();
    m_database.execute(DropTemporary, LookupFailed);
    m_database.endBulkWrite(lastRow);
    return removed;
}

// A large file's entries are made at the end, all at once and in their order, which costs a
// fraction of placing a million rows one by one.
qint64 RecordInserter::finish() {
    if (!m_entriesAtEnd) {
        m_database.notePlaced();
        return 0;
    }
    m_database.endBulkWrite(m_lastRowBefore);
    return m_duplicatesAtEnd ? removeLateDuplicates() : 0;
}
