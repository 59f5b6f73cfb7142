// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/StartUp.h"
#include "platform/database/Database.h"
#include "platform/database/OrderFill.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSPanel.h"
#include "records/CatalogueTable.h"
#include "records/OrderProgress.h"
#include "records/RecordButtons.h"
#include "support/CatalogueRows.h"
#include "support/ProgramUnderTest.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace {

// Enough for several chunks of the background work, and far more than an opening places itself.
constexpr int Rows = 45000;
constexpr int WaitMs = 60000;

// Names in the reverse of the rows' order, so that an entry left out or misplaced shows first.
QString rowsInserted(int from, int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT "
               "printf('Artist %06d', 999999 - i), printf('Title %06d', i), CASE i % 3 WHEN 0 "
               "THEN 'Rock' WHEN 1 THEN 'Jazz' END, i % 2, 1 - i % 2, 0 FROM n")
        .arg(from)
        .arg(from + count - 1);
}

// A connection of the test's own, as another program would hold one.
class Connection {
public:
    explicit Connection(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void execute(const QString& sql) const {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), message);
    }
    QStringList lines(const QString& sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        QStringList result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                fields << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            result << fields.join(u'|');
        }
        sqlite3_finalize(statement);
        return result;
    }
    qint64 number(const QString& sql) const { return lines(sql).value(0).toLongLong(); }

private:
    sqlite3* m_db = nullptr;
};

// The file's order entries, as they stand.
QStringList entries(const QString& path) {
    return Connection(path).lines(QStringLiteral(
        "SELECT Record, hex(ArtistKey), hex(TitleKey), hex(CategoryKey), CD, LP, Cassette FROM "
        "AudioOrder ORDER BY ArtistKey, TitleKey, Record"));
}

// None while the table is not there yet.
qint64 entryCount(const QString& path) {
    const Connection connection(path);
    if (connection.number(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'AudioOrder'")) == 0)
        return 0;
    return connection.number(QStringLiteral("SELECT count(*) FROM AudioOrder"));
}

// The entries a complete building of the order gives the same rows, on a copy.
QStringList entriesBuiltWhole(const QString& path) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    if (!QFile::copy(path, copy))
        qFatal("cannot copy %s", qPrintable(path));
    Connection(copy).execute(QStringLiteral("UPDATE AudioOrderState SET Renumbered = 1"));
    { const Database built(copy, CatalogueTable::shape()); }
    return entries(copy);
}

// What another program leaves behind for the next opening.
enum class Stale { WrittenElsewhere, Renumbered, OlderFile };

void makeStale(const ProgramFolder& folder, Stale stale) {
    if (stale != Stale::OlderFile) {
        const Database made(folder.catalogue(), CatalogueTable::shape());
    }
    folder.execute(rowsInserted(0, Rows));
    if (stale == Stale::Renumbered)
        folder.execute(QStringLiteral("UPDATE AudioOrderState SET Renumbered = 1"));
}

bool waitsForOrder(const ProgramUnderTest& program) {
    const Database* database = program.form->Data1()->database();
    return database && database->waitsForOrder();
}

} // namespace

class TestStaleOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    ProgramFolder& folder() { return m_program->folder; }
    Form1& form() { return *m_program->form; }

    // The window shows the records in the table's own order until a criterion sorts them.
    void finishesInOrder() {
        QTRY_VERIFY_WITH_TIMEOUT(!waitsForOrder(*m_program), WaitMs);
        QVERIFY(form().CmdAdd()->isEnabled());
        QVERIFY(!form().Text1()->isReadOnly());
        QCOMPARE(form().Text1()->text(), QStringLiteral("Artist 999999"));
        QCOMPARE(Connection(folder().catalogue()).number("SELECT count(*) FROM AudioOrderStale"),
                 0);
        QCOMPARE(entries(folder().catalogue()), entriesBuiltWhole(folder().catalogue()));
    }

private slots:
    void init() { m_program = std::make_unique<ProgramUnderTest>(); }

    void cleanup() {
        QVERIFY(m_program->prompts.allAnswersUsed());
        m_program->form.reset();
    }

    // The window is up at once, the records it can show already in order and nothing changed
    // until all are; then the order is the one a complete building gives.
    void showsTheWindowAndRefusesChangesUntilInOrder_data() {
        QTest::addColumn<Stale>("stale");
        QTest::newRow("rows written by another program") << Stale::WrittenElsewhere;
        QTest::newRow("rows renumbered behind the triggers") << Stale::Renumbered;
        QTest::newRow("catalogue of an older version") << Stale::OlderFile;
    }
    void showsTheWindowAndRefusesChangesUntilInOrder() {
        QFETCH(Stale, stale);
        makeStale(folder(), stale);
        const QList<QStringList> before =
            CatalogueRows::read(folder().catalogue(), CatalogueRows::Order::AsWritten);
        QVERIFY(m_program->startActive());
        QVERIFY(waitsForOrder(*m_program));
        QVERIFY(form().Text1()->isReadOnly());

        QTest::mouseClick(form().CmdAdd(), Qt::LeftButton);
        QCOMPARE(form().pnlStatus()->caption(), RecordButtons::OrderingLine);
        QVERIFY(form().CmdAdd()->isVisible());
        QTest::keyClick(form().Text1(), Qt::Key_X);
        QCOMPARE(form().pnlStatus()->caption(), RecordButtons::OrderingLine);

        finishesInOrder();
        QCOMPARE(CatalogueRows::read(folder().catalogue(), CatalogueRows::Order::AsWritten),
                 before);
    }

    // Rows another program writes, changes and deletes while the order is made, before and
    // after their place in the work, are in order at the end. The writes go in on the fill's
    // first report of progress: a catalogue this small may be copied in one step, so waiting for
    // its first entries could find the work already done.
    void takesInWhatOthersWriteMeanwhile() {
        makeStale(folder(), Stale::OlderFile);
        const Connection other(folder().catalogue());
        bool written = false;
        QVERIFY(m_program->start());
        QVERIFY(waitsForOrder(*m_program));
        connect(form().Data1(), &DataControl::orderProgressed, this,
                [&](qint64 placed, qint64 total) {
                    if (written || placed >= total)
                        return;
                    written = true;
                    other.execute(QStringLiteral(
                        "BEGIN; UPDATE Audio SET Artist = 'Aardvark' WHERE rowid IN (3, 44000); "
                        "DELETE FROM Audio WHERE rowid IN (4, 44001); UPDATE Audio SET Title = "
                        "'Moved' WHERE rowid = 5; COMMIT"));
                    other.execute(rowsInserted(Rows, 10));
                });
        QTRY_VERIFY_WITH_TIMEOUT(written, WaitMs);
        finishesInOrder();
        QCOMPARE(other.number("SELECT count(*) FROM AudioOrder"), Rows + 10 - 2);
    }

    // Each step of the work is its own transaction, and what other programs write between
    // them, to rows already made, sorted or copied and to rows not yet reached, is in order
    // at the end; so is a renumbering midway, which has the work start again.
    void takesInWhatOthersWriteBetweenSteps_data() {
        QTest::addColumn<Stale>("stale");
        QTest::addColumn<int>("renumberedAtStep");
        QTest::newRow("rows written by another program") << Stale::WrittenElsewhere << 0;
        QTest::newRow("rows renumbered") << Stale::Renumbered << 0;
        QTest::newRow("rows renumbered, and again midway") << Stale::Renumbered << 18;
    }
    void takesInWhatOthersWriteBetweenSteps() {
        QFETCH(Stale, stale);
        QFETCH(int, renumberedAtStep);
        const QString path = folder().catalogue();
        { const Database made(path, CatalogueTable::shape()); }
        const Connection other(path);
        other.execute(rowsInserted(0, 100));
        const QString renumbered = QStringLiteral("UPDATE AudioOrderState SET Renumbered = 1");
        if (stale == Stale::Renumbered)
            other.execute(renumbered);
        Database database(path, CatalogueTable::shape(), Database::Access::ReadWrite, {},
                          Database::LongUpkeep::Stepwise);
        // Steps of ten rows: one or two to look, ten to make the entries (oldest rows first), one
        // to sort them and then copies, the highest rows first, as their names are the lowest.
        QMap<int, QString> between{
            {5, QStringLiteral("UPDATE Audio SET Artist = 'Zed' WHERE rowid = 10; UPDATE Audio "
                               "SET Artist = 'Yak' WHERE rowid = 60")},
            {12, QStringLiteral("UPDATE Audio SET Artist = 'Aardvark' WHERE rowid = 95; UPDATE "
                                "Audio SET Title = 'moved' WHERE rowid = 20; DELETE FROM Audio "
                                "WHERE rowid IN (96, 30)")},
            {16, QStringLiteral("UPDATE Audio SET Artist = 'Middle' WHERE rowid IN (50, 99); "
                                "DELETE FROM Audio WHERE rowid IN (40, 98)")},
        };
        if (renumberedAtStep != 0)
            between.insert(renumberedAtStep, renumbered);
        int steps = 0;
        OrderFill fill(path, CatalogueTable::shape());
        while (!fill.step(database, 10, 10).done) {
            QVERIFY(database.waitsForOrder());
            if (between.contains(++steps))
                other.execute(between.value(steps));
            if (steps == 12)
                other.execute(rowsInserted(100, 2));
        }
        QVERIFY(steps > 14);
        QVERIFY(!database.waitsForOrder());
        QCOMPARE(other.number("SELECT count(*) FROM AudioOrderStale"), 0);
        QCOMPARE(entries(path), entriesBuiltWhole(path));
    }

    // Two fills at once, as two copies of the program run them, each carrying on after the
    // entries the other copied: every record once, in the order a complete building gives.
    void twoFillsSideBySideEndInOneOrder() {
        const QString path = folder().catalogue();
        { const Database made(path, CatalogueTable::shape()); }
        const Connection other(path);
        other.execute(rowsInserted(0, 100));
        other.execute(QStringLiteral("UPDATE AudioOrderState SET Renumbered = 1"));
        Database first(path, CatalogueTable::shape(), Database::Access::ReadWrite, {},
                       Database::LongUpkeep::Stepwise);
        Database second(path, CatalogueTable::shape(), Database::Access::ReadWrite, {},
                        Database::LongUpkeep::Stepwise);
        OrderFill firstFill(path, CatalogueTable::shape());
        OrderFill secondFill(path, CatalogueTable::shape());
        // The first makes its entries and copies some before the second starts.
        bool firstDone = false;
        for (int step = 0; step < 16; ++step)
            firstDone = firstFill.step(first, 10, 10).done;
        QVERIFY(!firstDone);
        QVERIFY(entryCount(path) > 0);
        bool secondDone = false;
        while (!firstDone || !secondDone) {
            secondDone = secondDone || secondFill.step(second, 10, 10).done;
            secondDone = secondDone || secondFill.step(second, 10, 10).done;
            firstDone = firstDone || firstFill.step(first, 10, 10).done;
        }
        QCOMPARE(entries(path), entriesBuiltWhole(path));
        QCOMPARE(entryCount(path), 100);
    }

    // Work that takes longer than a moment is told of in the status line, and its end too.
    void tellsOfLongWorkInTheStatusLine() {
        makeStale(folder(), Stale::WrittenElsewhere);
        const Connection holder(folder().catalogue());
        holder.execute(QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(m_program->start());
        QCOMPARE(form().pnlStatus()->caption(), StartUp::WelcomeLine);
        QTRY_COMPARE(form().pnlStatus()->caption(), OrderProgress::StartLine);
        holder.execute(QStringLiteral("COMMIT"));
        QTRY_VERIFY_WITH_TIMEOUT(!waitsForOrder(*m_program), WaitMs);
        QCOMPARE(form().pnlStatus()->caption(), OrderProgress::DoneLine);
    }

    // A kill at any point of the work loses no record, and the next start finishes it.
    void aKillLosesNothingAndTheNextStartFinishes_data() {
        QTest::addColumn<Stale>("stale");
        QTest::addColumn<int>("linesBeforeKill");
        QTest::newRow("older file, while its tables are made") << Stale::OlderFile << 0;
        QTest::newRow("older file, in its first rows") << Stale::OlderFile << 1;
        QTest::newRow("renumbered, midway through the copies") << Stale::Renumbered << 7;
        QTest::newRow("rows written elsewhere, midway") << Stale::WrittenElsewhere << 2;
    }
    void aKillLosesNothingAndTheNextStartFinishes() {
        QFETCH(Stale, stale);
        QFETCH(int, linesBeforeKill);
        makeStale(folder(), stale);
        const QList<QStringList> before =
            CatalogueRows::read(folder().catalogue(), CatalogueRows::Order::AsWritten);
        QProcess fill;
        fill.start(QStringLiteral(FILL_ORDER_PROGRAM), {folder().catalogue()});
        QVERIFY(fill.waitForStarted());
        for (int line = 0; line < linesBeforeKill; ++line) {
            while (!fill.canReadLine())
                QVERIFY2(fill.waitForReadyRead(WaitMs), "the fill ended before it was killed");
            fill.readLine();
        }
        fill.kill();
        QVERIFY(fill.waitForFinished());

        QCOMPARE(CatalogueRows::read(folder().catalogue(), CatalogueRows::Order::AsWritten),
                 before);
        QVERIFY(m_program->start());
        finishesInOrder();
    }

    // A catalogue that may not be written still shows its records in order, its own way.
    void readOnlyCatalogueShowsItsRecordsInOrder() {
        makeStale(folder(), Stale::WrittenElsewhere);
        QFile::setPermissions(folder().catalogue(), QFile::ReadOwner | QFile::ReadUser);
        QVERIFY(m_program->start());
        QVERIFY(!waitsForOrder(*m_program));
        QVERIFY(form().Data1()->database()->isReadOnly());
        QCOMPARE(form().Text1()->text(), QStringLiteral("Artist 999999"));
    }
};

QTEST_MAIN(TestStaleOrder)
#include "test_staleorder.moc"
