// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/BoundRecords.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"
#include "records/RecordEntry.h"
#include "selection/QueryBuilder.h"
#include "state/ProgramState.h"
#include "support/CatalogueRows.h"
#include "support/ProgramFolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Records shown through two plain texts instead of boxes: the artist and title a user typed.
class TextRecords : public BoundRecords {
public:
    // Builds the first record set through reopen(), because ReloadBoundFields() reads m_set
    // without a null check.
    explicit TextRecords(const QString& path)
        : m_database(path, CatalogueTable::shape()) {
        reopen();
    }

    QString artist, title;

    void reopen() {
        // Destroys the old set before the new one is built, so two sets never share the
        // connection.
        m_set.reset();
        m_set = std::make_unique<RecordSet>(m_database, QueryBuilder::allRecords());
        ReloadBoundFields();
    }
    // Stands in for the keyboard: the record set learns of the texts only when SaveTypedText() or
    // SaveRecord() writes them.
    void type(const QString& newArtist, const QString& newTitle) {
        artist = newArtist;
        title = newTitle;
        m_typed = true;
    }

    RecordSet* recordSet() const override { return m_set.get(); }
    Database* database() const override { return const_cast<Database*>(&m_database); }
    void ReloadBoundFields() override {
        // A record being added has fields to show even when the set has no current row, as in an
        // empty catalogue.
        const bool hasRecord = !m_set->AtEnd() || m_set->isAdding();
        artist = hasRecord ? m_set->FieldValue(CatalogueTable::Artist).toString() : QString();
        title = hasRecord ? m_set->FieldValue(CatalogueTable::Title).toString() : QString();
        m_typed = false;
    }
    void SaveTypedText() override {
        // A new record's texts are left to SaveRecord(), which writes them into the record already
        // begun. Without typing there is nothing to store.
        if (m_set->AtEnd() || m_set->isAdding() || !m_typed)
            return;
        m_set->BeginEditRecord();
        writeTexts();
        m_set->SaveRecord();
        m_typed = false;
    }
    void BeginNewRecord() override {
        m_set->BeginNewRecord();
        ReloadBoundFields();
    }
    void SaveRecord() override {
        writeTexts();
        m_set->SaveRecord();
        ReloadBoundFields();
    }
    // The texts are not reloaded here, since FieldValue() throws on a deleted row until the set
    // moves.
    void DeleteRecord() override { m_set->DeleteRecord(); }
    void SetBookmark(qint64 bookmark) override {
        move([&] { m_set->SetBookmark(bookmark); });
    }
    void MoveToFirst() override {
        move([&] { m_set->MoveToFirst(); });
    }
    void MoveToNext() override {
        move([&] { m_set->MoveToNext(); });
    }
    void MoveToLast() override {
        move([&] { m_set->MoveToLast(); });
    }

private:
    void writeTexts() {
        m_set->SetFieldValue(CatalogueTable::Artist, artist);
        m_set->SetFieldValue(CatalogueTable::Title, title);
    }
    // Reloading after the step replaces the texts and clears m_typed, so typed text must be saved
    // before moving or it is lost.
    template <class Move> void move(Move step) {
        step();
        ReloadBoundFields();
    }

    // Declared before m_set, so that the set built on this connection is destroyed first.
    Database m_database;
    std::unique_ptr<RecordSet> m_set;
    bool m_typed = false;
};

// The 1 is an index into the names init() fills in, hence Jazz; the flags are CD, LP and cassette,
// stored as 0, 1, 0.
const RecordEntry::CategoryAndMedia JazzOnLp{1, false, true, false};

} // namespace

// One edit of the catalogue without a window: the transaction of a new record, cancelling back
// to the record before, and deleting.
class TestRecordEntry : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    ProgramState m_state;
    std::unique_ptr<TextRecords> m_records;
    std::unique_ptr<RecordEntry> m_entry;

    // Reads by path and not through m_records, so the tests compare the file's rows with what the
    // texts show.
    QList<QStringList> rows() const {
        return CatalogueRows::read(m_path, CatalogueRows::Order::AsWritten);
    }

private slots:
    void init() {
        m_path = m_dir.filePath(QStringLiteral("korvanel.mdb"));
        QFile::remove(m_path);
        Database::createCatalogue(m_path, ProgramFolder::deliveredSchema());
        {
            // The block closes this connection before TextRecords opens the same file. Abba
            // becomes the first record and Miles Davis the second.
            Database seed(m_path, CatalogueTable::shape());
            seed.execute(QStringLiteral(
                             "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                             "('Abba', 'Arrival', 'Rock', 1, 0, 0), "
                             "('Miles Davis', 'Kind of Blue', 'Jazz', 0, 1, 0)"),
                         QString());
        }
        m_state = ProgramState();
        // Jazz must stay at index 1, because JazzOnLp refers to it by position.
        const char* names[] = {"Rock", "Jazz",  "Pop",  "Blues", "Folk",
                               "Soul", "World", "Punk", "Choir", "Other"};
        for (size_t i = 0; i < 10; ++i)
            m_state.CategoryNames.at(i) = QString::fromLatin1(names[i]);
        m_records = std::make_unique<TextRecords>(m_path);
        m_entry = std::make_unique<RecordEntry>(*m_records, m_state);
    }

    void cleanup() {
        // The entry was built on *m_records, so it has to go first.
        m_entry.reset();
        m_records.reset();
    }

    void savedEntryIsCommittedWithItsCategoryAndMedia() {
        m_entry->begin();
        QVERIFY(m_entry->AddingRecord());
        QVERIFY(m_records->database()->inTransaction());
        m_records->type(QStringLiteral("Nina Simone"), QStringLiteral("Pastel Blues"));
        m_entry->save(JazzOnLp);
        QVERIFY(!m_entry->AddingRecord());
        QVERIFY(!m_records->database()->inTransaction());
        QCOMPARE(rows().last(),
                 QStringList({"Nina Simone", "Pastel Blues", "Jazz", "0", "1", "0"}));
        // The saved record stays current; a jump back to the first one would show Abba.
        QCOMPARE(m_records->artist, QStringLiteral("Nina Simone"));
    }

    void cancelDropsTheEntryAndReturnsToTheRecordBefore() {
        // Starts from the second record, so that falling back to the first cannot pass for a
        // return.
        m_records->MoveToNext();
        const QList<QStringList> before = rows();
        QSignalSpy blanked(m_entry.get(), &RecordEntry::categoryAndMediaBlanked);
        m_entry->begin();
        m_records->type(QStringLiteral("Typed"), QStringLiteral("Never saved"));
        // An empty text means the record before was found again; the test with the deleted record
        // expects a message here.
        QCOMPARE(m_entry->cancel(), QString());
        QVERIFY(!m_entry->AddingRecord());
        QVERIFY(!m_records->database()->inTransaction());
        QCOMPARE(m_records->artist, QStringLiteral("Miles Davis"));
        QCOMPARE(rows(), before);
        QCOMPARE(blanked.count(), 1);
    }

    // Text typed into the record before Add is that record's: cancelling the entry keeps it.
    void typedTextSurvivesACancelledEntry() {
        // This text belongs to Abba's row, so it has to be stored outside the new entry's
        // transaction, or the cancel would roll it back.
        m_records->type(QStringLiteral("ABBA"), QStringLiteral("Arrival"));
        m_entry->begin();
        m_entry->cancel();
        QCOMPARE(rows().first().first(), QStringLiteral("ABBA"));
    }

    void cancelAfterTheRecordBeforeWasDeletedSaysSoAndShowsTheFirst() {
        m_records->MoveToNext();
        m_entry->begin();
        {
            // A second connection can delete only while the begun entry holds no write lock on the
            // file.
            Database other(m_path, CatalogueTable::shape());
            other.execute(QStringLiteral("DELETE FROM Audio WHERE Artist = 'Miles Davis'"),
                          QString());
        }
        const QString lost = m_entry->cancel();
        QVERIFY(!lost.isEmpty());
        QVERIFY(!m_entry->AddingRecord());
        QCOMPARE(m_records->artist, QStringLiteral("Abba"));
    }

    // Reading the records again ends the connection's transaction with the new record in it;
    // saving must not write into the record that came in its place.
    void saveAfterTheRecordsWereReadAgainIsRefused() {
        m_entry->begin();
        m_records->type(QStringLiteral("Lost"), QStringLiteral("Entry"));
        m_records->reopen();
        const QList<QStringList> before = rows();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_entry->save(JazzOnLp));
        // The refused entry stays open, so the user can still cancel it, and the record before is
        // found as usual.
        QVERIFY(m_entry->AddingRecord());
        QCOMPARE(rows(), before);
        QCOMPARE(m_entry->cancel(), QString());
        QVERIFY(!m_entry->AddingRecord());
    }

    // With two rows, deleting Abba moves on to Miles Davis; deleting him leaves neither a next nor
    // a last record, so the texts go empty.
    void deleteShowsTheNextRecordOrTheLast() {
        m_entry->deleteCurrent();
        QCOMPARE(m_records->artist, QStringLiteral("Miles Davis"));
        m_entry->deleteCurrent();
        QCOMPARE(m_records->artist, QString());
        QVERIFY(rows().isEmpty());
    }
};

QTEST_MAIN(TestRecordEntry)
#include "test_recordentry.moc"
