// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/KeysetQueries.h"
#include "platform/database/RecordSet.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"
#include "support/SelectionText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

// The macro has to expand to a string literal, since it is joined to the file name at compile
// time. The tests thus run on the schema in that folder and not on a copy of their own.
QString deliveredSchema() {
    QFile file(QStringLiteral(KORVANEL_DIST_DIR "/schema.sql"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A second connection to the file, as another program would see it. Its references compare
// text with the program's collation itself, never through the stored sort keys.
class Peer {
public:
    // SQLite keeps collations per connection, so this one needs its own registration before a
    // statement can name korvanel_text_order.
    explicit Peer(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        TextOrder::registerOn(m_db);
    }
    ~Peer() { sqlite3_close(m_db); }
    // Runs several statements separated by semicolons, which the written cases rely on. A failed
    // QCOMPARE marks the test as failed but returns only from this method, so the calling test
    // goes on.
    void exec(const QString& sql) {
        QCOMPARE(sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }
    // Returns the first column of each row as an integer. It serves for count(*) as well, where
    // the list holds the count as its single element.
    QList<qint64> rowids(const QString& sql) {
        QList<qint64> ids;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return ids;
    }
    // Gives the first column of the first row, or a null QString when the query finds no row.
    QString text(const QString& sql) {
        QString value;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return value;
    }
    QStringList plan(const QString& sql, const QVariantList& values) {
        return planOn(m_db, sql, values);
    }
    // Takes the handle as a parameter so that a test can ask for the plan on a Database's own
    // connection. Temporary tables are visible only there, and a plan made by the peer would not
    // know them.
    static QStringList planOn(sqlite3* db, const QString& sql, const QVariantList& values) {
        QStringList lines;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st,
                           nullptr);
        // SQLite numbers parameters from 1. Binding as text is enough even for the binary keys,
        // because the statement is explained and not run. Each converted text dies at the end of
        // the call, hence SQLITE_TRANSIENT, which makes SQLite take a copy.
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, i + 1, values.at(i).toString().toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail, such as a SEARCH or SCAN with
        // the table's alias. The tests match on these words.
        while (sqlite3_step(st) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return lines;
    }

private:
    sqlite3* m_db = nullptr;
};

// Names no tie-break, while the references add rowid as the last key. Rows equal in artist and
// title must therefore come out by rowid.
const QString ordered = QStringLiteral("SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title");

// The bookmarks are the rows' rowids, so the list can be compared directly with what
// Peer::rowids() returns.
QList<qint64> walkForward(RecordSet& set) {
    QList<qint64> ids;
    for (set.MoveToFirst(); !set.AtEnd(); set.MoveToNext())
        ids << set.Bookmark();
    return ids;
}

// Prepending turns the backward walk round again, so both walks are compared with the same
// expected list.
QList<qint64> walkBackward(RecordSet& set) {
    QList<qint64> ids;
    for (set.MoveToLast(); !set.AtEnd(); set.MoveToPrevious())
        ids.prepend(set.Bookmark());
    return ids;
}

} // namespace

class TestRecordSet : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // A catalogue of artists with many releases each, in mixed letter case, with ties.
    void fill(Peer& peer) {
        // Pairs that differ only in letter case, accented letters, an apostrophe and a Cyrillic
        // name make the collation's order differ from plain byte order.
        const QStringList artists = {"ABBA",        "abba",   "Björk",      "Sinéad O'Connor",
                                     "The Beatles", "ZZ Top", "m",          "Miles Davis",
                                     "Madonna",     "a",      "Édith Piaf", "édith piaf",
                                     "Ølafur",      "Кино",   "Zappa"};
        const QStringList categories = {"Rock", "Jazz", "Pop", "Polka"};
        // One transaction for the 300 inserts; otherwise each would be committed to disk by
        // itself.
        peer.exec("BEGIN");
        // Artist and title repeat together every 105 rows (15 artists, 7 titles), so i = 0, 105
        // and 210 tie and only the rowid orders them. The category fixes two media: Rock has
        // neither CD nor LP, Jazz only CD, Pop only LP, Polka both. For i = 6 the row is m, Title
        // 6, Pop, with CD 0, LP 1 and Cassette 1, under rowid 7.
        for (int i = 0; i < 300; ++i) {
            const QString artist = artists.at(i % artists.size());
            const QString title = QStringLiteral("Title %1").arg(i % 7); // ties on artist and title
            // The name goes into the statement as a literal, so its apostrophes are doubled. The
            // three texts are filled in by one call, which keeps a text just inserted from being
            // searched for further place markers.
            peer.exec(QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                     "Cassette) VALUES ('%1', '%2', '%3', %4, %5, %6)")
                          .arg(QString(artist).replace("'", "''"), title, categories.at(i % 4))
                          .arg(i % 2)
                          .arg((i / 2) % 2)
                          .arg((i / 4) % 2));
        }
        peer.exec("COMMIT");
    }

private slots:
    void init() {
        m_path = m_dir.filePath(QStringLiteral("korvanel.mdb"));
        // The folder is shared by the whole class, and init() runs before each data row, so every
        // case starts with a new, empty catalogue.
        QFile::remove(m_path);
        Database::createCatalogue(m_path, deliveredSchema());
    }

    void walksInTheEnginesOrder_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reference");
        // The references spell out the collation in each comparison and sort term, so they depend
        // neither on the columns' declared collation nor on the stored keys under test.
        const QString by = QStringLiteral(" COLLATE korvanel_text_order");
        const QString order = " ORDER BY Artist" + by + ", Title" + by + ", rowid";
        // A bare table name instead of a SELECT: the rows are expected in rowid order, without the
        // sort by artist and title.
        QTest::newRow("table") << "Audio"
                               << "SELECT rowid FROM Audio ORDER BY rowid";
        QTest::newRow("ordered") << ordered << "SELECT rowid FROM Audio" + order;
        QTest::newRow("artist")
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' ORDER BY Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Artist >= 'M'" + by + order;
        QTest::newRow("accented artist")
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'EDITH' ORDER BY Audio.Artist, "
               "Audio.Title"
            << "SELECT rowid FROM Audio WHERE Artist >= 'EDITH'" + by + order;
        QTest::newRow("apostrophe")
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'Sinéad O''Connor' ORDER BY "
               "Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Artist >= 'Sinéad O''Connor'" + by + order;
        QTest::newRow("all criteria")
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'b' AND Audio.Category = 'rock' AND "
               "Audio.CD = True ORDER BY Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Artist >= 'b'" + by + " AND Category = 'rock'" + by +
                   " AND CD" + order;
        // For IN, SQLite compares with the collation of the left operand, so COLLATE stands on
        // Category and covers the whole list. Pop and Polka rows remain, both of which have LP
        // set.
        QTest::newRow("exclusion")
            << "SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' "
               "AND Audio.LP = True ORDER BY Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Category" + by + " NOT IN ('Rock', 'Jazz') AND LP" +
                   order;
        // The LP criterion stands between the exclusions, so gathering them must not depend on
        // their being neighbours in the text.
        QTest::newRow("exclusions around another criterion")
            << "SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.LP = True AND "
               "Audio.Category <> 'Jazz' AND Audio.Category <> 'polka' ORDER BY Audio.Artist, "
               "Audio.Title"
            << "SELECT rowid FROM Audio WHERE Category" + by +
                   " NOT IN ('Rock', 'Jazz', 'polka') "
                   "AND LP" +
                   order;
        // So few rows pass that each refill fetches fewer rows than the one before.
        QTest::newRow("sparse")
            << "SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' "
               "AND Audio.Category <> 'Pop' AND Audio.LP = True AND Audio.Cassette = True ORDER BY "
               "Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Category" + by +
                   " NOT IN ('Rock', 'Jazz', 'Pop') AND LP AND Cassette" + order;
        QTest::newRow("other scripts after Latin")
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'zzzz' ORDER BY Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE Artist >= 'zzzz'" + by + order;
        // WHERE 0 states outright that nothing is expected, instead of leaving the empty result to
        // the collation.
        QTest::newRow("empty selection")
            << "SELECT * FROM Audio WHERE Audio.Artist >= '龍' ORDER BY Audio.Artist, Audio.Title"
            << "SELECT rowid FROM Audio WHERE 0";
    }

    void walksInTheEnginesOrder() {
        QFETCH(QString, source);
        QFETCH(QString, reference);
        Peer peer(m_path);
        fill(peer);
        const QList<qint64> expected = peer.rowids(reference);
        // Opened after the peer has filled the table, so the connection has to bring its order up
        // to date with rows it did not write itself.
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(source));
        // A new set already stands on its first row. It is at the end straight away only when the
        // selection is empty.
        QCOMPARE(set.AtEnd(), expected.isEmpty());
        QCOMPARE(walkForward(set), expected);
        QCOMPARE(walkBackward(set), expected);
    }

    void readsAheadWithoutLosingItsPlace_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("ordered") << ordered;
        QTest::newRow("exclusion list")
            << "SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' "
               "ORDER BY Audio.Artist, Audio.Title";
    }

    void readsAheadWithoutLosingItsPlace() {
        QFETCH(QString, source);
        Peer peer(m_path);
        fill(peer);
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(source));
        // Taken from the same set without reading ahead, so a difference below can come only from
        // readAhead(). That the plain walk itself is right is checked by walksInTheEnginesOrder().
        const QList<qint64> expected = walkForward(set);
        // Each row shows its own fields, read ahead or not; no two rows have all six alike.
        const auto showsItsRow = [&] {
            // The values are joined in the order of shape().fields, which must match the columns
            // in the SQL below. That SQL writes 'true' and 'false' because QVariant turns a bool
            // into these words.
            QStringList shown;
            for (const QString& field : CatalogueTable::shape().fields)
                shown << set.FieldValue(field).toString();
            return shown.join(u'|') ==
                   peer.text(QStringLiteral("SELECT Artist || '|' || Title || '|' || Category || "
                                            "'|' || iif(CD, 'true', 'false') || '|' || iif(LP, "
                                            "'true', 'false') || '|' || iif(Cassette, 'true', "
                                            "'false') FROM Audio WHERE rowid = %1")
                                 .arg(set.Bookmark()));
        };
        QList<qint64> forward;
        for (set.MoveToFirst(); !set.AtEnd(); set.MoveToNext()) {
            // Called before and after the fields are read, so each row is tried with rows freshly
            // fetched and with a repeated call. Neither may move the current row.
            set.readAhead();
            forward << set.Bookmark();
            QVERIFY(showsItsRow());
            set.readAhead();
        }
        QCOMPARE(forward, expected);
        QList<qint64> backward;
        for (set.MoveToLast(); !set.AtEnd(); set.MoveToPrevious()) {
            set.readAhead();
            backward.prepend(set.Bookmark());
            QVERIFY(showsItsRow());
        }
        QCOMPARE(backward, expected);
        // A row deleted after the rows ahead were read is not shown from them.
        set.MoveToFirst();
        // From row 0 the rows ahead are fetched, then two steps lead to row 2, which is deleted.
        // Going back must give row 1, and going on from there must give row 3, although row 2 had
        // been fetched before its deletion.
        set.readAhead();
        set.MoveToNext();
        const qint64 deleted = expected.at(2);
        set.MoveToNext();
        set.DeleteRecord();
        set.MoveToPrevious();
        QCOMPARE(set.Bookmark(), expected.at(1));
        set.MoveToNext();
        QCOMPARE(set.Bookmark(), expected.at(3));
        // returnToBookmark() answers false for a row that is gone, where SetBookmark() throws.
        QVERIFY(!set.returnToBookmark(deleted));
    }

    void keepsNullKeysInOrder() {
        // Replaces the catalogue from init() with a table that allows NULL and has no defaults, so
        // that missing keys and values can occur.
        QFile::remove(m_path);
        Database::createCatalogue(m_path,
                                  "CREATE TABLE Audio (Artist TEXT COLLATE NOCASE, Title TEXT, "
                                  "Category TEXT, CD BOOLEAN, LP BOOLEAN, Cassette BOOLEAN)");
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title) VALUES (NULL, 'x'), ('b', NULL), (NULL, "
                  "NULL), ('a', 'y'), ('b', 'a'), ('B', NULL), ('a', NULL)");
        // SQLite sorts NULL first, and NOCASE makes b and B equal. The order is therefore rowids
        // 3, 1, 7, 4, 2, 6, 5: rows 2 and 6 both lack a title and tie, so the lower rowid leads.
        const QList<qint64> expected =
            peer.rowids("SELECT rowid FROM Audio ORDER BY Artist, Title, rowid");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        QCOMPARE(walkForward(set), expected);
        QCOMPARE(walkBackward(set), expected);
        set.MoveToFirst();
        // No value was given for CD and this table has no default, so the NULL must read as an
        // invalid QVariant and not as false.
        QVERIFY(!set.FieldValue("CD").isValid());
    }

    void pagingUsesTheIndex_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("none") << QString();
        QTest::newRow("artist") << "WHERE Audio.Artist >= 'M' ";
        QTest::newRow("artist and media") << "WHERE Audio.Artist >= 'M' AND Audio.CD = True ";
    }

    void pagingUsesTheIndex() {
        // Comparing text instead of the keys, or the criterion taking the walk's bound, makes
        // SQLite sort or scan at every page.
        QFETCH(QString, where);
        // The criterion is spliced in with its trailing space, and an empty one still leaves a
        // valid statement.
        const Selection selection = SelectionText::of("SELECT * FROM Audio " + where +
                                                      "ORDER BY Audio.Artist, Audio.Title");
        const KeysetQueries queries(selection, CatalogueTable::shape(),
                                    CatalogueTable::shape().fields);
        // A temporary object that opens the file and closes it again at once. Without it the peer
        // could not prepare the queries below, since they read the order's table.
        Database(m_path, CatalogueTable::shape()); // makes the order's table
        Peer peer(m_path);
        // Stands for a position in the walk: artist key, title key and rowid. No such row has to
        // exist, as the queries are only explained.
        const QVariantList key{QByteArray("M"), QByteArray("T"), 5};
        for (const KeysetQueries::Query& query :
             {queries.first(8), queries.last(8), queries.after(key, 8), queries.before(key, 8)}) {
            // In the plan o is the alias of the order's entries and r that of the catalogue rows.
            // Reading must start from o, a TEMP B-TREE would mean a sort for the page, and SCAN r
            // a pass through the whole table.
            const QString plan = peer.plan(query.sql, query.values).join(" | ");
            QVERIFY2(plan.startsWith("SCAN o") || plan.startsWith("SEARCH o"), qPrintable(plan));
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
            QVERIFY2(!plan.contains("SCAN r"), qPrintable(plan));
        }
        // A refill reads the entries alone: the rows lie all over a large file.
        for (const KeysetQueries::Query& query :
             {queries.entriesAfter(key, 8), queries.entriesBefore(key, 8)}) {
            // Stricter than for the pages above: the entries must be found by a search, and r must
            // not occur at all. The spaces around it keep the letter from matching inside a word.
            const QString plan = peer.plan(query.sql, query.values).join(" | ");
            QVERIFY2(plan.startsWith("SEARCH o"), qPrintable(plan));
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
            QVERIFY2(!plan.contains(" r "), qPrintable(plan));
        }
        if (!where.isEmpty()) {
            for (const KeysetQueries::Query& after :
                 {queries.after(key, 8), queries.entriesAfter(key, 8)}) {
                const QString plan = peer.plan(after.sql, after.values).join(" ");
                // The walk starts at the key, not at the criterion's 'M'.
                QVERIFY2(plan.contains("(ArtistKey,TitleKey,Record)>(?,?,?)"), qPrintable(plan));
            }
        }
    }

    void showsRowsAsAnotherProgramLeftThem_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("forward");
        const QString exclusion =
            "SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz' "
            "ORDER BY Audio.Artist, Audio.Title";
        QTest::newRow("ordered, next") << ordered << true;
        QTest::newRow("ordered, previous") << ordered << false;
        QTest::newRow("exclusion list, next") << exclusion << true;
        QTest::newRow("exclusion list, previous") << exclusion << false;
    }

    void showsRowsAsAnotherProgramLeftThem() {
        // The rows ahead are fetched as entries; rows another program changes or deletes after
        // that show as they are when the walk reaches them.
        QFETCH(QString, source);
        QFETCH(bool, forward);
        Peer peer(m_path);
        fill(peer);
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(source));
        // Reversed for the backward case, so that expected.at(i) is the row met after i steps in
        // either direction.
        QList<qint64> expected = walkForward(set);
        if (!forward)
            std::reverse(expected.begin(), expected.end());
        const auto move = forward ? &RecordSet::MoveToNext : &RecordSet::MoveToPrevious;
        // Two steps from the starting end put the set on row 2 of the walk. The peer then deletes
        // rows 3 and 4 and renames row 5, so a single further step has to pass both gaps and land
        // on row 5.
        forward ? set.MoveToFirst() : set.MoveToLast();
        (set.*move)();
        (set.*move)();
        QCOMPARE(set.Bookmark(), expected.at(2));
        peer.exec(QStringLiteral("DELETE FROM Audio WHERE rowid IN (%1, %2)")
                      .arg(expected.at(3))
                      .arg(expected.at(4)));
        // The title is one of the sort keys, so this changes the row's own key as well. The walk
        // must still meet it at its old place, with the new title.
        peer.exec(QStringLiteral("UPDATE Audio SET Title = 'Renamed' WHERE rowid = %1")
                      .arg(expected.at(5)));
        (set.*move)();
        QCOMPARE(set.Bookmark(), expected.at(5));
        QCOMPARE(set.FieldValue("Title").toString(), QStringLiteral("Renamed"));
        // Starts with the three rows already passed. The loop records the current row before it
        // moves, so row 5 is the next one added.
        QList<qint64> walked{expected.at(0), expected.at(1), expected.at(2)};
        for (; !set.AtEnd(); (set.*move)()) {
            walked << set.Bookmark();
            QCOMPARE(set.FieldValue("Artist"),
                     QVariant(peer.text(QStringLiteral("SELECT Artist FROM Audio WHERE rowid = %1")
                                            .arg(set.Bookmark()))));
        }
        // Takes out the two deleted rows at positions 3 and 4; the rest must have been met once
        // each, in the old order.
        expected.remove(3, 2);
        QCOMPARE(walked, expected);
    }

    void bookmarksReturnToTheRow() {
        Peer peer(m_path);
        fill(peer);
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        // Goes to position 100 of 300, well inside the walk, so that MoveToLast() leaves it far
        // behind and the bookmark needs a real return.
        for (int i = 0; i < 100; ++i)
            set.MoveToNext();
        const qint64 mark = set.Bookmark();
        // Lower case on purpose: field names are found whatever their letter case.
        const QString artist = set.FieldValue("artist").toString();
        set.MoveToLast();
        set.SetBookmark(mark);
        QCOMPARE(set.Bookmark(), mark);
        QCOMPARE(set.FieldValue("Artist").toString(), artist);
        // After the jump the neighbours have to be known again in both directions, so one step on
        // and one back must end on the same row.
        set.MoveToNext();
        set.MoveToPrevious();
        QCOMPARE(set.Bookmark(), mark);
        peer.exec(QStringLiteral("DELETE FROM Audio WHERE rowid = %1").arg(mark));
        // Returning to a row that was deleted meanwhile is an error, not a silent move to a
        // neighbour.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, set.SetBookmark(mark));
    }

    void addsInsideATransaction() {
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        // The catalogue is still empty here, so the set begins at its end and yet has to accept
        // new records.
        QVERIFY(set.AtEnd());
        QVERIFY(set.CanUpdate());
        db.BeginTransaction();
        set.BeginNewRecord();
        // Fields not set yet read as invalid, even where the schema has a default; the default
        // shows only after the save.
        QVERIFY(!set.FieldValue("Category").isValid());
        set.SetFieldValue("Artist", "Nina Simone");
        set.SetFieldValue("Title", "Pastel Blues");
        set.SetFieldValue("LP", true);
        set.SaveRecord();
        // SaveRecord() leaves the transaction open, so the caller still decides. Rolling back
        // takes the saved record out again, and the peer finds no row.
        db.RollbackTransaction();
        Peer peer(m_path);
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio").size(), 0);

        db.BeginTransaction();
        // The same set is used again after the rollback, which must not leave it stuck on the
        // record that vanished.
        set.BeginNewRecord();
        set.SetFieldValue("Artist", "Nina Simone");
        set.SaveRecord();
        db.CommitTransaction();
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("Nina Simone"));
        // CD was never set in this record, so the set has to read the row back after saving to
        // know the value SQLite filled in.
        QCOMPARE(set.FieldValue("CD").toBool(), false); // the schema's default
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio WHERE Artist = 'Nina Simone'"),
                 QList<qint64>{set.Bookmark()});
    }

    void editsAndDeletes() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title, Category) VALUES ('A', '1', 'Rock'), ('B', "
                  "'2', 'Jazz'), ('C', '3', 'Pop')");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        set.MoveToNext();
        set.BeginEditRecord();
        set.SetFieldValue("Category", "Blues");
        // While editing, a field reads as the pending value, before anything is written to the
        // file.
        QCOMPARE(set.FieldValue("Category").toString(), QStringLiteral("Blues"));
        set.SaveRecord();
        QCOMPARE(
            peer.rowids("SELECT rowid FROM Audio WHERE Artist = 'B' AND Category = 'Blues'").size(),
            1);

        set.DeleteRecord();
        // After a deletion the set still stands on the place of the gone row: it is not at the
        // end, but its fields cannot be read until a move. MoveToNext() then goes from B's place
        // to C.
        QVERIFY(!set.AtEnd());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, set.FieldValue("Artist"));
        set.MoveToNext();
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("C"));
        set.DeleteRecord();
        // C was the last row, so the step runs off the end. MoveToLast() recovers from there and
        // finds A, the only row left.
        set.MoveToNext();
        QVERIFY(set.AtEnd());
        set.MoveToLast();
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("A"));
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio").size(), 1);
    }

    void stopsAtBothEnds() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist) VALUES ('A'), ('B')");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        // A new set stands on A, so this step leaves the rows at the front. AtEnd() reports that
        // side too, and one step in the other direction comes back to A.
        set.MoveToPrevious();
        QVERIFY(set.AtEnd());
        set.MoveToNext();
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("A"));
        set.MoveToLast();
        set.MoveToNext();
        QVERIFY(set.AtEnd());
        // Off the rows there is nothing to mark, so asking for a bookmark throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, set.Bookmark());
        set.MoveToPrevious();
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("B"));
    }

    void refusesWhatIsNotACatalogue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "is empty";
        QTest::newRow("text") << QByteArray("Artist;Title\nABBA;Arrival\n")
                              << "not an SQLite database";
        // The length is given because a plain C string would end at the zero byte. It counts 16
        // header bytes, 23 of text and the closing zero. The header is a genuine one, so this file
        // has to fail on what follows it.
        QTest::newRow("damaged") << QByteArray("SQLite format 3\0garbage garbage garbage", 40)
                                 << "damaged";
    }

    void refusesWhatIsNotACatalogue() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath("foreign.mdb");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing writes the buffered bytes out before the database opens the file.
        file.close();
        try {
            Database db(path, CatalogueTable::shape());
            QFAIL("opened a file that is no catalogue");
        } catch (const DatabaseError& error) {
            // The message must name the file as well as the reason.
            QVERIFY2(error.description().contains(path), qPrintable(error.description()));
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
        }
        // The refusal must leave a foreign file byte for byte as it was, so it is read again and
        // compared.
        QFile again(path);
        again.open(QIODevice::ReadOnly);
        QCOMPARE(again.readAll(), content);
    }

    // A FIFO or a device in the catalogue's place is refused at once, never waited on or read.
    void refusesWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("device") << "device";
    }

    void refusesWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath("special.mdb");
        QFile::remove(path);
        // The device is reached through a symbolic link, so the check has to look at the link's
        // target. A plain blocking open of the FIFO would wait for a writer, and /dev/zero has no
        // end to read to.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", path));
        try {
            Database db(path, CatalogueTable::shape());
            QFAIL("opened what is no regular file");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.description().contains("is not a regular file"),
                     qPrintable(error.description()));
        }
        // Both data rows use the same path, so the special file is removed once it has been tried.
        QFile::remove(path);
    }

    void refusesAMissingFileOrTable() {
        const QString missing = m_dir.filePath("missing.mdb");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database(missing, CatalogueTable::shape()));
        // SQLite creates a missing file when it opens one for writing, unless told otherwise. A
        // mistyped path must not leave an empty catalogue behind.
        QVERIFY(!QFile::exists(missing));
        const QString other = m_dir.filePath("other.mdb");
        QFile::remove(other);
        // A sound SQLite file that lacks the Audio table, so the refusal has to come from
        // comparing it with the expected shape.
        Database::createCatalogue(other, "CREATE TABLE Songs (Name TEXT)");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database(other, CatalogueTable::shape()));
    }

    void refusesUnknownFieldsAndTables_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("unknown column") << "SELECT * FROM Audio WHERE Audio.Colour = 'red'";
        QTest::newRow("unknown table") << "Songs";
    }

    void refusesUnknownFieldsAndTables() {
        QFETCH(QString, source);
        Database db(m_path, CatalogueTable::shape());
        // The constructor itself has to throw; an unknown name must not wait until the first move
        // or field access.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, RecordSet(db, SelectionText::of(source)));
    }

    void compactsIntoANewFile() {
        Peer peer(m_path);
        fill(peer);
        // Removes rowids 3, 6 and so on up to 300, which leaves 200 rows and free space in the
        // file for the compaction to drop.
        peer.exec("DELETE FROM Audio WHERE rowid % 3 = 0");
        const QString target = m_dir.filePath("mdbcmpct.mdb");
        QFile::remove(target);
        Database::CompactDatabaseFile(m_path, CatalogueTable::shape(), target);
        Peer copy(target);
        QCOMPARE(copy.rowids("SELECT count(*) FROM Audio"),
                 peer.rowids("SELECT count(*) FROM Audio"));
        // The target exists by now. Compacting must refuse it instead of overwriting, which is
        // also why the test removes it before the first call.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, Database::CompactDatabaseFile(m_path, CatalogueTable::shape(), target));
    }

    // Two copies of the program on one file, each with a record set showing the same row: the
    // later save writes only the fields it changed, so the earlier copy's change stays.
    void savesOnlyWhatThisCopyChanged_data() {
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QVariant>("firstValue");
        QTest::addColumn<QString>("secondField");
        QTest::addColumn<QVariant>("secondValue");
        // Names the fields whose value from the other copy was kept and now differs from what this
        // copy showed. Storing the same title twice counts as kept, not as a conflict.
        QTest::addColumn<QStringList>("keptElsewhere");
        QTest::newRow("artist, then title") << "Artist" << QVariant("Blur (UK)") << "Title"
                                            << QVariant("Parklife!") << QStringList{"Artist"};
        QTest::newRow("media, then category")
            << "LP" << QVariant(true) << "Category" << QVariant("Britpop") << QStringList{"LP"};
        QTest::newRow("the same value") << "Title" << QVariant("Parklife!") << "Title"
                                        << QVariant("Parklife!") << QStringList{"Title"};
    }

    void savesOnlyWhatThisCopyChanged() {
        QFETCH(QString, firstField);
        QFETCH(QVariant, firstValue);
        QFETCH(QString, secondField);
        QFETCH(QVariant, secondValue);
        QFETCH(QStringList, keptElsewhere);
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('Blur', "
                  "'Parklife', 'Rock', 1, 0, 0)");
        Database firstDb(m_path, CatalogueTable::shape());
        Database secondDb(m_path, CatalogueTable::shape());
        RecordSet first(firstDb, SelectionText::of(ordered));
        // Both sets have to read the row before either one saves. If the second were opened after
        // the first save, it would already show the new value and nothing would have changed
        // elsewhere.
        RecordSet second(secondDb, SelectionText::of(ordered));

        first.BeginEditRecord();
        first.SetFieldValue(firstField, firstValue);
        first.SaveRecord();
        QVERIFY(first.changedElsewhere().isEmpty());

        // The second copy writes back every field it shows, as a window does, changed or not.
        second.BeginEditRecord();
        // The second set still shows Blur when the first has stored Blur (UK). Writing Blur back
        // must count as unchanged, or it would undo the other copy's edit.
        for (const QString& field : CatalogueTable::shape().fields)
            second.SetFieldValue(field, second.FieldValue(field));
        second.SetFieldValue(secondField, secondValue);
        second.SaveRecord();
        QCOMPARE(second.changedElsewhere(), keptElsewhere);
        // The set has to show the merged row after its save: the other copy's value beside its
        // own.
        QCOMPARE(second.FieldValue(firstField), firstValue);
        QCOMPARE(second.FieldValue(secondField), secondValue);
    }

    // Another program holds the file's write lock while the save starts and commits its change
    // of the same field a moment later: the save waits for it, reads it and reports it.
    void reportsAChangeCommittedWhileTheSaveWaits() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('Blur', "
                  "'Parklife', 'Rock', 1, 0, 0)");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        set.BeginEditRecord();
        set.SetFieldValue("Artist", "Window");
        // BEGIN IMMEDIATE takes the write lock at once and the statement leaves the transaction
        // open, so the change is not yet visible to the set and its save has to wait.
        peer.exec("BEGIN IMMEDIATE; UPDATE Audio SET Artist = 'Shell' WHERE rowid = 1");
        std::thread committer([&peer] {
            // Long enough for the save below to begin and meet the lock. It must stay shorter than
            // the time the connection is willing to wait, or the save would fail on the lock and
            // not on the conflict.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            peer.exec("COMMIT");
        });
        // The outcome is kept in a flag and checked after join(). A failing check returns from the
        // test, and destroying a thread that has not been joined ends the program.
        bool reported = false;
        try {
            set.SaveRecord();
        } catch (const DatabaseError& error) {
            reported = error.description().contains("Artist now reads \"Shell\"");
        }
        // The peer's connection belongs to the thread until here; only then may the test use it
        // again.
        committer.join();
        QVERIFY(reported);
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio WHERE Artist = 'Shell'"), QList<qint64>{1});
    }

    // Both copies changed the same field: nothing is written and the description says what the
    // other copy stored; saving again then writes this copy's value.
    void refusesToWriteOverAnotherCopysChange() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('Blur', "
                  "'Parklife', 'Rock', 1, 0, 0)");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        // Comes after the set has read the row, so the set still holds the old title. The title
        // conflicts with the edit below, while LP is changed only here.
        peer.exec("UPDATE Audio SET Title = 'Parklife (Remastered)', LP = 1");
        set.BeginEditRecord();
        set.SetFieldValue("Title", "Parklife!");
        // CD is not in conflict, but the save is refused as a whole and does not write this field
        // alone.
        set.SetFieldValue("CD", true);
        try {
            set.SaveRecord();
            QFAIL("the save wrote over the other change");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.description().contains("Title now reads \"Parklife (Remastered)\""),
                     qPrintable(error.description()));
        }
        QCOMPARE(
            peer.rowids("SELECT rowid FROM Audio WHERE Title = 'Parklife (Remastered)'").size(), 1);
        // The refused save has shown the set what the other copy stored, so the same title now
        // counts as a deliberate replacement. LP was not touched here and keeps the peer's 1.
        set.BeginEditRecord();
        set.SetFieldValue("Title", "Parklife!");
        set.SaveRecord();
        QCOMPARE(set.FieldValue("Title").toString(), QStringLiteral("Parklife!"));
        QCOMPARE(set.FieldValue("LP").toBool(), true);
    }

    // The row was deleted by another copy: nothing is written and the user learns why and
    // what to do.
    void savingARowDeletedElsewhereSaysWhatToDo() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('Blur', "
                  "'Parklife', 'Rock', 1, 0, 0)");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        // Deletes the row while the set still shows it, so only the save can find out.
        peer.exec("DELETE FROM Audio");
        set.BeginEditRecord();
        set.SetFieldValue("Title", "Parklife!");
        try {
            set.SaveRecord();
            QFAIL("the save of a deleted row succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.description().contains("File > Refresh File"),
                     qPrintable(error.description()));
        }
        // The save must not bring the row back by inserting it anew.
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio").size(), 0);
    }

    // An absent value reads as an empty text; writing that back leaves the stored NULL.
    void writesNothingForFieldsLeftAsShown() {
        Peer peer(m_path);
        peer.exec("INSERT INTO Audio (Artist, Title) VALUES ('Blur', 'Parklife')");
        Database db(m_path, CatalogueTable::shape());
        RecordSet set(db, SelectionText::of(ordered));
        set.BeginEditRecord();
        // Category is NULL in the file and is shown as empty, so this is no change. Artist is set
        // to its present value for the same reason, which leaves the save with nothing to write.
        set.SetFieldValue("Category", QString());
        set.SetFieldValue("Artist", "Blur");
        set.SaveRecord();
        QCOMPARE(peer.rowids("SELECT rowid FROM Audio WHERE Category IS NULL").size(), 1);
    }

    // A file this connection may not write keeps the entries it holds; the rows written
    // elsewhere since take their places beside them, under every criterion.
    void readOnlyFileShowsRowsWrittenElsewhere_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reference");
        const QString by = QStringLiteral(" COLLATE korvanel_text_order");
        const QString order = " ORDER BY Artist" + by + ", Title" + by + ", rowid";
        // The rowids are those of fill(), where row i has rowid i + 1. Rowid 9, for instance, is
        // Madonna and goes to a and then to Кино; only the last place may show. Added rows get
        // rowids from 301 on.
        const QList<std::pair<const char*, QString>> writes{
            {"added", "INSERT INTO Audio VALUES ('Bob', 'Title 3', 'Rock', 1, 1, 0)"},
            {"changed", "UPDATE Audio SET Artist = 'Zappa', Category = 'Jazz', CD = 1 - CD, LP = 1 "
                        "WHERE rowid = 5"},
            {"deleted", "DELETE FROM Audio WHERE rowid IN (7, 100)"},
            {"changed twice", "UPDATE Audio SET Artist = 'a' WHERE rowid = 9; UPDATE Audio SET "
                              "Artist = 'Кино', Category = 'Polka', CD = 0 WHERE rowid = 9"},
            {"added, then changed", "INSERT INTO Audio VALUES ('Bob', 'x', 'Rock', 0, 0, 0); "
                                    "UPDATE Audio SET Artist = 'ABBA', LP = 1 WHERE Title = 'x'"},
            {"added, then deleted", "INSERT INTO Audio VALUES ('Bob', 'x', 'Rock', 1, 0, 0); "
                                    "DELETE FROM Audio WHERE Title = 'x'"},
            {"changed in letter case",
             "UPDATE Audio SET Artist = 'ZZ TOP' WHERE Artist = 'ZZ Top'"},
            // Many entries beside the file's, tied with them and each other on the artist, so
            // that every walk starts amid a run of equal first keys.
            {"many added", "INSERT INTO Audio SELECT Artist, Title || 'b', Category, 1 - CD, LP, "
                           "Cassette FROM Audio WHERE rowid % 3 = 0"},
            {"many changed", "UPDATE Audio SET Title = 'Title 3', LP = 1 - LP WHERE rowid % 4 = 1"},
            // More than the connection holds itself, which go to temporary tables.
            {"more added than held",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
             "INSERT INTO Audio SELECT 'Artist ' || (i % 40), 'Title ' || (i % 7), 'Jazz', i % 2, "
             "i % 3 = 0, 0 FROM n"},
        };
        // Each criterion is given twice: as the program's selection text and as the reference,
        // which names the collation itself.
        const QList<std::pair<const char*, std::pair<QString, QString>>> criteria{
            {"none", {ordered, "SELECT rowid FROM Audio" + order}},
            {"artist",
             {"SELECT * FROM Audio WHERE Audio.Artist >= 'M' ORDER BY Audio.Artist, Audio.Title",
              "SELECT rowid FROM Audio WHERE Artist >= 'M'" + by + order}},
            {"category",
             {"SELECT * FROM Audio WHERE Audio.Category = 'Jazz' ORDER BY Audio.Artist, "
              "Audio.Title",
              "SELECT rowid FROM Audio WHERE Category = 'Jazz'" + by + order}},
            {"media",
             {"SELECT * FROM Audio WHERE Audio.LP = True ORDER BY Audio.Artist, Audio.Title",
              "SELECT rowid FROM Audio WHERE LP" + order}},
            {"exclusion list",
             {"SELECT * FROM Audio WHERE Audio.Category <> 'Rock' AND Audio.Category <> 'Pop' "
              "ORDER BY Audio.Artist, Audio.Title",
              "SELECT rowid FROM Audio WHERE Category" + by + " NOT IN ('Rock', 'Pop')" + order}},
            {"all together",
             {"SELECT * FROM Audio WHERE Audio.Artist >= 'b' AND Audio.Category = 'rock' AND "
              "Audio.CD = True ORDER BY Audio.Artist, Audio.Title",
              "SELECT rowid FROM Audio WHERE Artist >= 'b'" + by + " AND Category = 'rock'" + by +
                  " AND CD" + order}},
        };
        // Combines each of the ten writes with each of the six criteria, which makes 60 cases.
        for (const auto& [write, sql] : writes) {
            for (const auto& [criterion, selection] : criteria)
                QTest::addRow("%s, %s", write, criterion)
                    << sql << selection.first << selection.second;
        }
    }

    void readOnlyFileShowsRowsWrittenElsewhere() {
        QFETCH(QString, written);
        QFETCH(QString, source);
        QFETCH(QString, reference);
        Peer peer(m_path);
        fill(peer);
        // Opened and closed before the write, so the file holds entries for the 300 original rows
        // only. What the peer writes next is missing from them, and the read-only connection has
        // to add it on its side.
        Database(m_path, CatalogueTable::shape()); // the order's entries, up to date
        peer.exec(written);
        const QList<qint64> expected = peer.rowids(reference);
        // The permission is taken away only while the file is being opened. The connection keeps
        // its decision afterwards, so the bits can be put back before the first check that might
        // leave the test early.
        QCOMPARE(chmod(QFile::encodeName(m_path).constData(), 0444), 0);
        Database db(m_path, CatalogueTable::shape());
        chmod(QFile::encodeName(m_path).constData(), 0644);
        QVERIFY(db.isReadOnly());
        RecordSet set(db, SelectionText::of(source));
        QCOMPARE(walkForward(set), expected);
        QCOMPARE(walkBackward(set), expected);
        // A bookmark on a row written elsewhere goes on to its neighbours in the order.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Steps from a bookmark are tried only for rowids up to 10 and from 300 on. These take
            // in the rows changed singly and the added ones, without repeating the moves for every
            // untouched row.
            if (expected.at(i) > 10 && expected.at(i) < 300)
                continue;
            set.SetBookmark(expected.at(i));
            set.MoveToNext();
            // Past either end value() gives -1, the same number used when the set is at its end,
            // so the first and last rows need no case of their own.
            QCOMPARE(set.AtEnd() ? -1 : set.Bookmark(), expected.value(i + 1, -1));
            set.SetBookmark(expected.at(i));
            set.MoveToPrevious();
            QCOMPARE(set.AtEnd() ? -1 : set.Bookmark(), expected.value(i - 1, -1));
        }
        // Both sets of entries are walked in their order, and merged without a sort.
        const KeysetQueries queries(SelectionText::of(source), db.orderedShape(),
                                    CatalogueTable::shape().fields);
        const QVariantList key{QByteArray("M"), QByteArray("T"), 5};
        for (const KeysetQueries::Query& query :
             {queries.first(8), queries.last(8), queries.after(key, 8), queries.before(key, 8),
              queries.entriesAfter(key, 8), queries.entriesBefore(key, 8)}) {
            // Asked on the set's own connection, because another one cannot see its temporary
            // tables. MERGE (UNION ALL) is SQLite's wording for two sources read in step, each
            // already in order; a TEMP B-TREE would mean they were sorted together instead.
            const QString plan = Peer::planOn(db.handle(), query.sql, query.values).join(" | ");
            QVERIFY2(plan.contains("MERGE (UNION ALL)"), qPrintable(plan));
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
            QVERIFY2(!plan.contains("SCAN r"), qPrintable(plan));
        }
    }

    // Without write permission the file opens read-only, also for root, who writes through the
    // permission bits; the program decides from them.
    void opensReadOnlyWithoutWritePermission_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }

    void opensReadOnlyWithoutWritePermission() {
        QFETCH(bool, folder);
        // A folder without write permission counts too, since SQLite has to create its journal
        // beside the database file.
        const QByteArray path = QFile::encodeName(folder ? m_dir.path() : m_path);
        // The folder keeps its execute bits in 0555, so the file inside can still be reached and
        // only writing is ruled out.
        QCOMPARE(chmod(path.constData(), folder ? 0555 : 0444), 0);
        Database db(m_path, CatalogueTable::shape());
        // Put back before the checks, because a failing one returns at once and the next init()
        // could not replace the file in a locked folder.
        chmod(path.constData(), folder ? 0755 : 0644);
        QVERIFY(db.isReadOnly());
        QVERIFY(!RecordSet(db, SelectionText::of(ordered)).CanUpdate());
        // Being read-only belongs to the connection and not to the file: one opened after the
        // permission is back may write.
        QVERIFY(!Database(m_path, CatalogueTable::shape()).isReadOnly());
    }
};

// Needs no display, as only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "test_recordset.moc"
