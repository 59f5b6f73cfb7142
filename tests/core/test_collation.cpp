// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSet.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"
#include "reporting/ReportFormula.h"
#include "reporting/engine/Formula.h"
#include "reporting/engine/FormulaSql.h"
#include "reporting/engine/ReportRows.h"
#include "support/CatalogueRows.h"
#include "support/ProgramFolder.h"
#include "support/SelectionText.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Names in the order a catalogue shows them: letter case ignored, accents beside their base
// letter and after it, other scripts after Latin. Names on one line are equal and keep the
// order they were written in.
const QList<QStringList> namesInOrder = {
    {"Bjork"},
    {"Björk", "björk", "BJÖRK"},
    {"celine dion"},
    {"Céline Dion"},
    {"Dvořák"},
    {"Edith Piaf", "EDITH PIAF"},
    {"Édith Piaf", "édith piaf"},
    {"Mötley Crüe"},
    {"Motörhead"},
    {"Ølafur"},
    {"Olafur Arnalds"},
    {"Ólafur Arnalds"},
    {"Sigur Rós"},
    {"Sostakovic"},
    {"Šostakovič"},
    {"The Beatles", "the beatles"},
    {"Zappa"},
    {"Кино", "КИНО"},
    {"坂本龍一"},
};

QStringList flat(const QList<QStringList>& groups) {
    QStringList names;
    for (const QStringList& group : groups)
        names << group;
    return names;
}

// The catalogue of the version before sort keys, as users' files hold it.
const QString olderSchema = QStringLiteral(
    "CREATE TABLE Audio (Artist TEXT NOT NULL DEFAULT '' COLLATE NOCASE, Title TEXT NOT NULL "
    "DEFAULT '' COLLATE NOCASE, Category TEXT COLLATE NOCASE, CD BOOLEAN NOT NULL DEFAULT 0, LP "
    "BOOLEAN NOT NULL DEFAULT 0, Cassette BOOLEAN NOT NULL DEFAULT 0); CREATE INDEX "
    "AudioByArtistTitle ON Audio (Artist, Title)");

// The catalogue of the version that kept the sort keys in table Audio itself.
const QString keysInTheTableSchema = QStringLiteral(
    "CREATE TABLE Audio (Artist TEXT NOT NULL DEFAULT '' COLLATE NOCASE, Title TEXT NOT NULL "
    "DEFAULT '' COLLATE NOCASE, Category TEXT COLLATE NOCASE, CD BOOLEAN NOT NULL DEFAULT 0, LP "
    "BOOLEAN NOT NULL DEFAULT 0, Cassette BOOLEAN NOT NULL DEFAULT 0, ArtistKey BLOB, TitleKey "
    "BLOB, CategoryKey BLOB); CREATE INDEX AudioInOrder ON Audio (ArtistKey, TitleKey, "
    "CategoryKey, CD, LP, Cassette); CREATE TABLE AudioKeysStale (Record INTEGER PRIMARY KEY); "
    "CREATE TABLE AudioKeysRules (Rules TEXT NOT NULL); CREATE TRIGGER AudioKeysOnInsert AFTER "
    "INSERT ON Audio WHEN new.ArtistKey IS NULL BEGIN INSERT OR IGNORE INTO AudioKeysStale "
    "(Record) VALUES (new.rowid); END");

// What the file holds besides the rows: its tables, indexes and triggers, and Audio's columns.
QStringList schemaOf(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList names;
    for (const char* sql : {"SELECT name FROM sqlite_master ORDER BY name",
                            "SELECT 'Audio.' || name FROM pragma_table_info('Audio')"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

const QStringList currentSchema = {"Audio",
                                   "AudioOrder",
                                   "AudioOrderOnDelete",
                                   "AudioOrderOnInsert",
                                   "AudioOrderOnUpdate",
                                   "AudioOrderStale",
                                   "AudioOrderState",
                                   "Audio.Artist",
                                   "Audio.Title",
                                   "Audio.Category",
                                   "Audio.CD",
                                   "Audio.LP",
                                   "Audio.Cassette"};

// Runs the sqlite3 shell on the file, as a user of another program would.
void runShell(const QString& path, const QByteArray& script) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is not installed (scripts/test installs it)");
    QProcess sqlite;
    sqlite.start(shell, {path});
    sqlite.write(script);
    sqlite.closeWriteChannel();
    QVERIFY(sqlite.waitForFinished());
    QCOMPARE(sqlite.readAllStandardError(), QByteArray());
    QCOMPARE(sqlite.exitCode(), 0);
}

QString quoted(QString text) {
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Writes through a connection of the test's own, as a program that knows nothing of Korvanel.
void execute(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString error = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(error));
}

QStringList artistsShown(RecordSet& set) {
    QStringList artists;
    for (set.MoveToFirst(); !set.AtEnd(); set.MoveToNext())
        artists << set.FieldValue(CatalogueTable::Artist).toString();
    return artists;
}

QStringList artistsShown(const QString& path, const QString& where = QString()) {
    Database database(path, CatalogueTable::shape());
    RecordSet set(database, SelectionText::of(
                                QStringLiteral("SELECT * FROM Audio %1ORDER BY "
                                               "Audio.Artist, Audio.Title")
                                    .arg(where.isEmpty() ? QString() : "WHERE " + where + u' ')));
    return artistsShown(set);
}

// The artists of the report's rows in its order by artist, as the database selects them with
// the formula translated through the sort keys; a line saying so where the formula's own
// evaluation over every row keeps other records.
QStringList artistsReported(const QString& path, const QString& formula) {
    Database database(path, CatalogueTable::shape());
    const QList<FormulaField> fields = ReportRows::fieldsOf(database, CatalogueTable::Name);
    const Formula selection(formula, CatalogueTable::Name, fields);
    const FormulaSql::Condition condition =
        FormulaSql::translate(selection.root(), fields, TextOrderSql(database.orderedShape()));
    auto artistsOf = [&](const FormulaSql::Condition& where, bool evaluate) {
        ReportRows rows(database, CatalogueTable::Name, fields, {{0, false}}, where, where);
        QStringList artists;
        while (rows.next()) {
            if (!evaluate || selection.selects(rows.values()))
                artists << rows.values().at(0).toString();
        }
        return artists;
    };
    const QStringList selected = artistsOf(condition, false);
    const QStringList evaluated = artistsOf({}, true);
    if (selected != evaluated)
        return QStringList{QStringLiteral("the database selects")}
               << selected << QStringLiteral("evaluated") << evaluated;
    return selected;
}

} // namespace

class TestCollation : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    // The names written by another program, the groups from last to first so that no order of
    // writing can pass for the catalogue's order.
    void writeNames(const QString& schema) {
        QFile::remove(m_path);
        Database::createCatalogue(m_path, schema);
        QStringList inserts;
        for (qsizetype g = namesInOrder.size() - 1; g >= 0; --g) {
            for (const QString& name : namesInOrder.at(g))
                inserts << QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD) VALUES "
                                          "(%1, 'Title', %2, %3);")
                               .arg(quoted(name), g % 2 ? "'Jazz'" : "'JAZZ'")
                               .arg(g % 3 == 0);
        }
        execute(m_path, "BEGIN;" + inserts.join(QString()) + "COMMIT;");
    }

private slots:
    void initTestCase() { TextOrder::useLocale(QString()); }

    void init() { m_path = m_dir.filePath(QStringLiteral("korvanel.mdb")); }

    void comparesNamesAsACatalogue() {
        const QStringList names = flat(namesInOrder);
        for (qsizetype g = 0; g < namesInOrder.size(); ++g) {
            for (const QString& a : namesInOrder.at(g)) {
                for (qsizetype h = 0; h < namesInOrder.size(); ++h) {
                    for (const QString& b : namesInOrder.at(h)) {
                        const int order = TextOrder::compare(a, b);
                        const int expected = (g > h) - (g < h);
                        QVERIFY2(((order > 0) - (order < 0)) == expected,
                                 qPrintable(a + QStringLiteral(" against ") + b));
                    }
                }
            }
        }
    }

    // The SQL function reads the stored UTF-8 and keeps recent keys: every text gets the key the
    // program gives it, a long one, one met again after another language is chosen, and bytes
    // that are not UTF-8, which take the key of SQLite's own reading of them.
    void sqlKeysAreTheProgramKeys_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("locale");
        QTest::newRow("accented") << QByteArray("Édith Piaf") << QString();
        QTest::newRow("longer than the stack's room")
            << QString(QStringLiteral("Guðmundsdóttir ")).repeated(30).toUtf8() << QString();
        QTest::newRow("again under another language") << QByteArray("Ångström") << "sv_SE";
        QTest::newRow("not UTF-8") << QByteArray("Bj\xF6rk \xC3") << QString();
        QTest::newRow("empty") << QByteArray("") << QString();
    }

    void sqlKeysAreTheProgramKeys() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, locale);
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        TextOrder::registerOn(db);
        auto keysOf = [&] {
            sqlite3_stmt* statement = nullptr;
            const QByteArray sql = QByteArray("SELECT ") + TextOrder::SqlName + "(?1), ?1";
            sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
            sqlite3_bind_text(statement, 1, stored.constData(), int(stored.size()), SQLITE_STATIC);
            sqlite3_step(statement);
            const QByteArray key(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                 sqlite3_column_bytes(statement, 0));
            // SQLite's own reading of the bytes, as the program's statements see the text.
            const QString text = QString::fromUtf16(
                static_cast<const char16_t*>(sqlite3_column_text16(statement, 1)),
                sqlite3_column_bytes16(statement, 1) / 2);
            sqlite3_finalize(statement);
            return std::make_pair(key, TextOrder::sortKey(text));
        };
        const auto [first, expected] = keysOf();
        QCOMPARE(first, expected);
        if (!locale.isNull()) {
            TextOrder::useLocale(locale);
            const auto [again, expectedAgain] = keysOf();
            TextOrder::useLocale(QString());
            QCOMPARE(again, expectedAgain);
            QVERIFY(again != first);
        }
        const auto [memo, expectedMemo] = keysOf();
        sqlite3_close(db);
        QCOMPARE(memo, expectedMemo);
    }

    void recordSetShowsTheCatalogueOrder_data() {
        QTest::addColumn<QString>("schema");
        QTest::newRow("new catalogue") << ProgramFolder::deliveredSchema();
        QTest::newRow("older catalogue, upgraded on opening") << olderSchema;
        QTest::newRow("keys in the table, upgraded on opening") << keysInTheTableSchema;
    }

    void recordSetShowsTheCatalogueOrder() {
        QFETCH(QString, schema);
        writeNames(schema);
        Database database(m_path, CatalogueTable::shape());
        RecordSet set(database, SelectionText::of(QStringLiteral(
                                    "SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title")));
        QCOMPARE(artistsShown(set), flat(namesInOrder));
        QCOMPARE(schemaOf(m_path), currentSchema);
        // Backwards the same, as a walk from the last record shows it.
        QStringList backwards;
        for (set.MoveToLast(); !set.AtEnd(); set.MoveToPrevious())
            backwards.prepend(set.FieldValue(CatalogueTable::Artist).toString());
        QCOMPARE(backwards, flat(namesInOrder));
    }

    // The criteria, the record list and the report agree on every name.
    void criteriaSelectAsTheOrder_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("artist in capitals") << "Audio.Artist >= 'BJÖRK'"
                                            << "{Audio.Artist} >= 'BJÖRK'"
                                            << "Björk" << 24;
        QTest::newRow("accent after its base letter")
            << "Audio.Artist >= 'bjork' AND Audio.Artist < 'björk'"
            << "{Audio.Artist} >= 'bjork' AND {Audio.Artist} < 'björk'"
            << "Bjork" << 1;
        QTest::newRow("accented start of the letter") << "Audio.Artist >= 'É'"
                                                      << "{Audio.Artist} >= 'É'"
                                                      << "Edith Piaf" << 18;
        QTest::newRow("stroke beside o") << "Audio.Artist >= 'O'"
                                         << "{Audio.Artist} >= 'O'"
                                         << "Ølafur" << 12;
        QTest::newRow("caron beside s") << "Audio.Artist >= 'SO'"
                                        << "{Audio.Artist} >= 'SO'"
                                        << "Sostakovic" << 8;
        QTest::newRow("other scripts after Z") << "Audio.Artist >= 'zz'"
                                               << "{Audio.Artist} >= 'zz'"
                                               << "Кино" << 3;
        QTest::newRow("current artist, any case")
            << "Audio.Artist >= 'BJÖRK' AND Audio.Artist < 'BJÖRKZ'"
            << ReportFormula::forCurrentArtist("BJÖRK") << "Björk" << 3;
        QTest::newRow("category, any case") << "Audio.Category = 'jazz'"
                                            << "{Audio.Category} = 'jazz'"
                                            << "Bjork" << 25;
        QTest::newRow("category excluded, any case")
            << "Audio.Category <> 'jAzZ'"
            << "{Audio.Category} <> 'jAzZ'" << QString() << 0;
        QTest::newRow("all together")
            << "Audio.Artist >= 'e' AND Audio.Category = 'JAZZ' AND Audio.CD = True"
            << "{Audio.Artist} >= 'e' AND {Audio.Category} = 'JAZZ' AND {Audio.CD} = True"
            << "Édith Piaf" << 7;
    }

    void criteriaSelectAsTheOrder() {
        QFETCH(QString, where);
        QFETCH(QString, formula);
        QFETCH(QString, first);
        QFETCH(int, count);
        writeNames(ProgramFolder::deliveredSchema());
        const QStringList shown = artistsShown(m_path, where);
        QCOMPARE(shown.value(0), first);
        QCOMPARE(shown.size(), count);
        QCOMPARE(artistsReported(m_path, formula), shown);
    }

    void reportSortsAsTheRecordList() {
        writeNames(olderSchema);
        QCOMPARE(artistsReported(m_path, QString()), flat(namesInOrder));
    }

    // Rows written by the sqlite3 shell after the upgrade, knowing nothing of the sort keys,
    // take their place when the program opens the file again.
    void rowsWrittenByTheShellTakeTheirPlace_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("as they are") << QByteArray() << QByteArray();
        // VACUUM renumbers the rows after the deleted one, behind the triggers' back.
        QTest::newRow("then vacuumed") << QByteArray() << QByteArray("VACUUM;\n");
        // Without the trigger the changed row is never noted: only a new order shows it.
        QTest::newRow("a trigger dropped first")
            << QByteArray("DROP TRIGGER audioorderonupdate;\n") << QByteArray();
    }

    void rowsWrittenByTheShellTakeTheirPlace() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeNames(olderSchema);
        artistsShown(m_path);
        runShell(m_path, before +
                             "INSERT INTO Audio VALUES ('édith PIAF', 'Title', NULL, 0, 0, 0);\n"
                             "UPDATE Audio SET Artist = 'Ærzte' WHERE Artist = 'Zappa';\n"
                             "UPDATE Audio SET Category = 'Rock' WHERE Artist = 'Dvořák';\n"
                             "DELETE FROM Audio WHERE Artist = 'Motörhead';\n" +
                             after);

        QStringList expected = flat(namesInOrder);
        expected.removeOne("Motörhead");
        expected.removeOne("Zappa");
        expected.insert(expected.indexOf("édith piaf") + 1, "édith PIAF");
        expected.insert(0, "Ærzte"); // æ sorts as a, before b
        QCOMPARE(artistsShown(m_path), expected);
        QCOMPARE(artistsShown(m_path, "Audio.Category = 'ROCK'"), QStringList{"Dvořák"});
        QCOMPARE(artistsReported(m_path, QString()), expected);
    }

    // A catalogue another program wrote, which this user may not change: its keys are never
    // made in the file, yet the window and the report show it in the program's order.
    void readOnlyCatalogueShowsTheProgramOrder_data() {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("never opened by the program") << false;
        // Its own entries then stand in the file, noted stale by the triggers.
        QTest::newRow("changed after the program opened it") << true;
    }

    void readOnlyCatalogueShowsTheProgramOrder() {
        QFETCH(bool, openedBefore);
        QFile::remove(m_path);
        Database::createCatalogue(m_path, ProgramFolder::deliveredSchema());
        if (openedBefore) {
            runShell(m_path, "INSERT INTO Audio VALUES ('Zed', 't', 'Rock', 1, 0, 0);\n"
                             "INSERT INTO Audio VALUES ('Motörhead', 't', 'Rock', 1, 0, 0);\n");
            artistsShown(m_path);
        }
        runShell(m_path, QByteArray(openedBefore ? ""
                                                 : "INSERT INTO Audio VALUES ('Zed', 't', "
                                                   "'Rock', 1, 0, 0);\n") +
                             "INSERT INTO Audio VALUES ('Émile', 't', 'Rock', 1, 0, 0);\n"
                             "INSERT INTO Audio VALUES ('abba', 't', 'Rock', 1, 0, 0);\n"
                             "INSERT INTO Audio VALUES ('Bob', 't', 'Rock', 1, 0, 0);\n"
                             "INSERT INTO Audio VALUES ('Cat', 't', 'Rock', 1, 0, 0);\n"
                             "DELETE FROM Audio WHERE Artist = 'Motörhead';\n"
                             "UPDATE Audio SET Artist = 'Zed' WHERE Artist = 'Zed';\n");
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const QStringList all{"abba", "Bob", "Cat", "Émile", "Zed"};
        QCOMPARE(artistsShown(m_path), all);
        QCOMPARE(artistsShown(m_path, "Audio.Artist >= 'C'"), all.mid(2));
        QCOMPARE(artistsReported(m_path, QString()), all);
        QCOMPARE(artistsReported(m_path, "{Audio.Artist} >= 'C'"), all.mid(2));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    }

    void anotherLanguageReordersTheCatalogue() {
        writeNames(ProgramFolder::deliveredSchema());
        artistsShown(m_path);
        TextOrder::useLocale(QStringLiteral("sv_SE"));
        const QStringList swedish = artistsShown(m_path);
        TextOrder::useLocale(QString());
        // Swedish letters Ø and Ö follow Z, so o and ö no longer sort together.
        QVERIFY(swedish.indexOf("Ølafur") > swedish.indexOf("Zappa"));
        QVERIFY(swedish.indexOf("Motörhead") < swedish.indexOf("Mötley Crüe"));
        QCOMPARE(artistsShown(m_path), flat(namesInOrder));
    }

    // An upgrade that fails part way leaves the file as it was, and says why.
    void failedUpgradeChangesNothing() {
        writeNames(olderSchema);
        execute(m_path, "CREATE VIEW AudioOrder AS SELECT 1 AS Record");
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        try {
            Database database(m_path, CatalogueTable::shape());
            QFAIL("the upgrade succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.description().contains("AudioOrder"), qPrintable(error.description()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_APPLESS_MAIN(TestCollation)
#include "test_collation.moc"
