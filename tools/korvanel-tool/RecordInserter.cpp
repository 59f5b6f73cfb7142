// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordInserter.h"

#include "EntrySorter.h"
#include "EntryTable.h"
#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"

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
const QString PlaceEntries =
    QStringLiteral(
        "INSERT INTO main.AudioOrder (ArtistKey, TitleKey, Record, CategoryKey, CD, LP, Cassette) "
        "SELECT ArtistKey, TitleKey, Record, CategoryKey, CD, LP, Cassette FROM %1")
        .arg(QLatin1String(EntryTable::Name));
// The duplicates' rows go one by one in rowid order, so each page of Audio is read and written
// once; a temporary table of them, filled in key order, costs more than the removal at 10M rows.
const QString RemoveRow = QStringLiteral("DELETE FROM main.Audio WHERE rowid = ?");
const QString AllNotes =
    QStringLiteral("SELECT Record, Line, Note FROM temp.ImportNotes ORDER BY Line");
const QString DropNotes = QStringLiteral("DROP TABLE temp.ImportNotes");

const QString InsertFailed = QStringLiteral("A record could not be added");
const QString LookupFailed = QStringLiteral("The catalogue could not be searched for duplicates");

// Reading the keys already in the catalogue into the filter costs about a tenth of looking up
// as many rows, so it pays while the file holds at least a tenth as many rows.
constexpr qint64 CatalogueRowsPerFileRow = 10;

// An entry's key as it stands until the merge goes on; an empty key stays a key, not NULL.
QByteArray keyBytes(QByteArrayView key) {
    return key.isEmpty() ? QByteArray("") : QByteArray::fromRawData(key.data(), key.size());
}

// Entries looked at between two looks for Ctrl+C.
constexpr qint64 EntriesPerCheck = 4096;

} // namespace

RecordInserter::RecordInserter(Database& database, bool lookForDuplicates, qint64 expectedRows,
                               RowNote note)
    : m_database(database)
    , m_note(std::move(note))
    , m_insert(database.handle(), Insert, InsertFailed)
    , m_insertEntry(database.handle(), InsertEntry, InsertFailed) {
    // The statements name the order table, which must be the file's own and up to date.
    database.orderedShape();
    const qint64 rowsBefore = catalogueRows(expectedRows + 1);
    if (rowsBefore <= expectedRows) {
        database.beginBulkWrite();
        m_sorter = std::make_unique<EntrySorter>();
        m_duplicatesAtEnd = lookForDuplicates;
        if (lookForDuplicates) {
            m_database.execute(Notes, LookupFailed);
            m_laterNote.emplace(database.handle(), AddNote, LookupFailed);
            if (rowsBefore > 0)
                m_lookup.emplace(database.handle(), Lookup, LookupFailed);
        }
        return;
    }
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

bool RecordInserter::isPresent(const QByteArray& artistKey, const QByteArray& titleKey) {
    if (m_filter && !m_filter->mayHold(artistKey, titleKey))
        return false;
    m_lookup->bindBlob(1, artistKey);
    m_lookup->bindBlob(2, titleKey);
    return m_lookup->runOnce();
}

void RecordInserter::insertEntry(const QByteArray& artistKey, const QByteArray& titleKey,
                                 qint64 record, const QByteArray& categoryKey, bool cd, bool lp,
                                 bool cassette) {
    m_insertEntry.bindBlob(1, artistKey);
    m_insertEntry.bindBlob(2, titleKey);
    m_insertEntry.bindInt64(3, record);
    m_insertEntry.bindBlob(4, categoryKey);
    m_insertEntry.bindInt64(5, cd);
    m_insertEntry.bindInt64(6, lp);
    m_insertEntry.bindInt64(7, cassette);
    m_insertEntry.runOnce();
}

void RecordInserter::insert(const CatalogueRecord& record, const RecordKeys::Keys& keys,
                            const RecordTexts& texts) {
    m_insert.bindUtf8(1, texts.artist);
    m_insert.bindUtf8(2, texts.title);
    if (record.category.isNull())
        m_insert.bindText(3, record.category);
    else
        m_insert.bindUtf8(3, texts.category);
    m_insert.bindInt64(4, record.cd);
    m_insert.bindInt64(5, record.lp);
    m_insert.bindInt64(6, record.cassette);
    m_insert.runOnce();
    const qint64 row = sqlite3_last_insert_rowid(m_database.handle());
    if (m_sorter) {
        if (m_rowsAdded++ == 0)
            m_firstRow = row;
        m_sorter->add(keys, row, record);
        return;
    }
    insertEntry(keys.artist, keys.title, row, keys.category, record.cd, record.lp, record.cassette);
}

void RecordInserter::noteLater(qint64 line, const QString& note) {
    m_laterNote->bindInt64(1, sqlite3_last_insert_rowid(m_database.handle()));
    m_laterNote->bindInt64(2, line);
    m_laterNote->bindText(3, note);
    m_laterNote->runOnce();
}

bool RecordInserter::add(const CatalogueRecord& record, const RecordKeys::Keys& keys,
                         const RecordTexts& texts, qint64 line, const QString& note) {
    // Rows whose entries are sorted at the end are checked for duplicates there, in key order.
    if (!m_sorter && m_lookup && isPresent(keys.artist, keys.title))
        return false;
    insert(record, keys, texts);
    if (m_filter)
        m_filter->add(keys.artist, keys.title);
    if (note.isEmpty())
        return true;
    if (m_laterNote)
        noteLater(line, note);
    else
        m_note(line, note);
    return true;
}

// Equal keys come together in the merge, the earliest row first, so a row of the file is a
// duplicate exactly when the entry before it has its keys, or, for the first of them, when the
// catalogue held the keys before.
bool RecordInserter::isLateDuplicate(const EntrySorter::Entry& entry) {
    const bool same = m_lastKept && entry.artist == QByteArrayView(m_lastArtist) &&
                      entry.title == QByteArrayView(m_lastTitle);
    if (same || (m_lookup && isPresent(keyBytes(entry.artist), keyBytes(entry.title))))
        return true;
    m_lastKept = true;
    m_lastArtist.assign(entry.artist.data(), size_t(entry.artist.size()));
    m_lastTitle.assign(entry.title.data(), size_t(entry.title.size()));
    return false;
}

// The entries go in as one statement; a duplicate's row is marked for removal instead. Once a
// stop is asked for, the entries end early: the import is undone then.
void RecordInserter::placeEntries(const std::function<bool()>& stopRequested) {
    if (m_duplicatesAtEnd)
        m_duplicates.emplace(m_firstRow, m_rowsAdded);
    qint64 seen = 0;
    EntryTable entries(m_database.handle(), [&](EntrySorter::Entry& entry) {
        while (m_sorter->next(entry)) {
            if (++seen % EntriesPerCheck == 0 && stopRequested())
                return false;
            if (!m_duplicates || !isLateDuplicate(entry))
                return true;
            m_duplicates->mark(entry.record);
        }
        return false;
    });
    entries.run(PlaceEntries, InsertFailed);
    m_sorter.reset();
}

// The duplicates' rows go while the triggers are still set aside, so that nothing is noted for
// them.
qint64 RecordInserter::removeLateDuplicates(const std::function<bool()>& stopRequested) {
    SqlStatement remove(m_database.handle(), RemoveRow, LookupFailed);
    qint64 removed = 0;
    m_duplicates->visit([&](qint64 row) {
        remove.bindInt64(1, row);
        remove.runOnce();
        return ++removed % EntriesPerCheck != 0 || !stopRequested();
    });
    reportKeptNotes();
    return removed;
}

void RecordInserter::reportKeptNotes() {
    {
        SqlStatement notes(m_database.handle(), AllNotes, LookupFailed);
        while (notes.step()) {
            if (!m_duplicates->isMarked(notes.int64(0)))
                m_note(notes.int64(1), notes.value(2).toString());
        }
    }
    m_laterNote.reset();
    m_database.execute(DropNotes, LookupFailed);
}

// A large file's entries are made at the end, all at once and in their order, which costs a
// fraction of placing a million rows one by one.
qint64 RecordInserter::finish(const std::function<bool()>& stopRequested) {
    if (!m_sorter) {
        m_database.notePlaced();
        return 0;
    }
    placeEntries(stopRequested);
    const qint64 removed = m_duplicatesAtEnd ? removeLateDuplicates(stopRequested) : 0;
    // Every entry is in: the triggers come back.
    m_database.endBulkWrite();
    return removed;
}
