// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueBackup.h"
#include "CatalogueSearch.h"
#include "DiscogsMapping.h"
#include "EntrySorter.h"
#include "PlainCsvMapping.h"
#include "ProgressLine.h"
#include "TextMatch.h"
#include "ToolCommands.h"
#include "ToolFailure.h"
#include "ZipArchive.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "records/CatalogueTable.h"
#include "support/CatalogueRows.h"
#include "support/ProgramFolder.h"
#include "support/SelectionText.h"
#include "support/Strace.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <tuple>

namespace {

// AsWritten shows whether rows were added in the right order. ByContent is for comparing two
// catalogues whose rows may have been written in different orders, as after an export, which sorts
// them.
constexpr auto AsWritten = CatalogueRows::Order::AsWritten;
constexpr auto ByContent = CatalogueRows::Order::ByContent;
const QString PlainHeader = QStringLiteral("Artist,Title,Category,CD,LP,Cassette\r\n");
// The order in which a record set shows the catalogue in these tests; its first record is the one
// with the lowest artist, which importsWhileTheMainProgramHasTheFileOpen relies on.
const QString MainWindowOrder =
    QStringLiteral("SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title");

// The catalogue's rows as written, as another program reads them.
QList<QStringList> rowsOf(const ProgramFolder& folder) {
    return CatalogueRows::read(folder.catalogue(), AsWritten);
}

// What one run of the command line leaves behind: the value run returned and the two output
// streams decoded as UTF-8. Messages and data are kept apart because several tests require one of
// the streams to be empty or to hold an exact text.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs korvanel-tool's command line in the test, on the folder, with input as its standard
// input.
Outcome tool(const ProgramFolder& folder, QStringList arguments, QByteArray input = {}) {
    // The buffer reads from the by-value parameter, which outlives it in this function. Each call
    // builds its own buffers and its own ToolCommands, so the only thing two calls of a test share
    // is what is on disk in the folder.
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Prepended in reverse, so that {"import", "x.csv"} becomes korvanel-tool --folder PATH import
    // x.csv. The first element takes the place of the program name, as in a real argument list.
    arguments.prepend(folder.path());
    arguments.prepend(QStringLiteral("--folder"));
    arguments.prepend(QStringLiteral("korvanel-tool"));
    Outcome outcome;
    outcome.status = ToolCommands(in, out, err).run(arguments);
    outcome.out = QString::fromUtf8(out.data());
    outcome.err = QString::fromUtf8(err.data());
    return outcome;
}

// One catalogue row in the form CatalogueRows::read gives it: six texts, with the media as "1" or
// "0". A category that is NULL in the table is expected as the text "NULL".
QStringList row(const char* artist, const char* title, const char* category, bool cd, bool lp,
                bool cassette) {
    return {QString::fromUtf8(artist), QString::fromUtf8(title), QString::fromUtf8(category),
            QString::number(int(cd)),  QString::number(int(lp)), QString::number(int(cassette))};
}

// The text with its byte order mark.
QByteArray utf16(const char* text, QStringConverter::Encoding encoding) {
    // WriteBom puts the mark in front of the text. The files made here are imported without an
    // --encoding option, so the mark is what tells the tool the encoding and the byte order.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(text));
}

// Header and rows as UTF-8 without a byte order mark. An empty argument gives a file with a header
// alone, which several tests import just to have the catalogue opened for writing.
QByteArray plain(const QString& rows) {
    return (PlainHeader + rows).toUtf8();
}

} // namespace

// Most tests call tool(), which runs the command line inside this process on a fresh
// ProgramFolder, and then read the catalogue back through CatalogueRows or SQLite itself. Tests
// that need a real process, for a signal, a system call trace, an exit code or another
// environment, start the program at KORVANEL_TOOL instead. Each test makes its own folder, so they
// can run alone and in any order.
class TestTool : public QObject {
    Q_OBJECT

private slots:
    void yesNoValues_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value"); // -1 for refused
        // Letter case does not count and neither do blanks around the word. The value doubles as
        // the name of the test row.
        for (const char* yes : {"Yes", "yes", "TRUE", "true", "1", " Yes "})
            QTest::newRow(yes) << QByteArray(yes) << 1;
        // An empty field means No, so a media column may be left blank. It gets the row name
        // "empty", as its own text would name nothing.
        for (const char* no : {"No", "no", "False", "FALSE", "0", ""})
            QTest::newRow(*no ? no : "empty") << QByteArray(no) << 0;
        // Abbreviations, other numbers and near misses are refused, not read as No: a mistyped
        // field must not quietly lose a medium.
        for (const char* bad : {"Y", "N", "2", "maybe", "-1", "yes!"})
            QTest::newRow(bad) << QByteArray(bad) << -1;
    }

    void yesNoValues() {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        const std::optional<bool> parsed = PlainCsvMapping::yesNo(field);
        // Folds the three results into one int: no value is -1, false is 0 and true is 1.
        QCOMPARE(parsed.has_value() ? int(*parsed) : -1, value);
    }

    void discogsArtistNumbers_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "Prince (2)"
                                << "Prince";
        QTest::newRow("long number") << "Nirvana (13)"
                                     << "Nirvana";
        QTest::newRow("none") << "ABBA"
                              << "ABBA";
        // The number goes at the end of each name in the list, so it is also looked for before a
        // comma and, in the next row, before " & ".
        QTest::newRow("several artists") << "Low (3), Dirty Three"
                                         << "Low, Dirty Three";
        QTest::newRow("joined by &") << "Alice (4) & Bob (2)"
                                     << "Alice & Bob";
        QTest::newRow("words in brackets kept") << "The The (UK)"
                                                << "The The (UK)";
        // The bracket holds a number, but the name goes on after it with another word, so it is
        // part of the name.
        QTest::newRow("number inside a name kept") << "Area (51) Crew"
                                                   << "Area (51) Crew";
        // The number counts as an addition only with a blank in front of it.
        QTest::newRow("no blank before") << "Boney M.(2)"
                                         << "Boney M.(2)";
    }

    void discogsArtistNumbers() {
        QFETCH(QString, artist);
        QFETCH(QString, expected);
        QCOMPARE(DiscogsMapping::withoutNamesakeNumber(artist), expected);
    }

    void discogsFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("media"); // C, L, K for CD, LP, cassette; empty for none
        QTest::newRow("CD album") << "CD, Album"
                                  << "C";
        QTest::newRow("CDr") << "CDr, Album, Promo"
                             << "C";
        QTest::newRow("SACD") << "SACD, Album, Hybrid, Multichannel"
                              << "C";
        QTest::newRow("two CDs") << "2xCD, Album, Remastered"
                                 << "C";
        QTest::newRow("vinyl LP") << "Vinyl, LP, Album"
                                  << "L";
        // The count before the medium may be written with the multiplication sign as well as with
        // the letter x.
        QTest::newRow("two LPs") << "2×Vinyl, LP, Album"
                                 << "L";
        // The format does not say Vinyl or LP; the size in inches is enough to count it as an LP.
        QTest::newRow("12 inch") << "12\", 33 ⅓ RPM, Single"
                                 << "L";
        QTest::newRow("10 inch shellac") << "Shellac, 10\""
                                         << "L";
        QTest::newRow("7 inch") << "Vinyl, 7\", 45 RPM"
                                << "L";
        QTest::newRow("cassette") << "Cass, Album, Dolby B"
                                  << "K";
        // Every part of a format counts, across the plus sign too, so one entry can set more than
        // one medium.
        QTest::newRow("box of CD and vinyl") << "Box Set, CD, Album + Vinyl, LP"
                                             << "CL";
        QTest::newRow("all three") << "CD + 2xLP + Cass"
                                   << "CLK";
        QTest::newRow("letter case") << "cd, album"
                                     << "C";
        QTest::newRow("file") << "File, MP3, 320 kbps"
                              << "";
        QTest::newRow("DVD") << "DVD, DVD-Video, PAL"
                             << "";
        // Media are matched as words: CDr and SACD count as a CD, but CDV does not merely because
        // it starts with the same letters.
        QTest::newRow("CD in a longer word") << "CDV, Single"
                                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void discogsFormats() {
        QFETCH(QString, format);
        QFETCH(QString, media);
        CatalogueRecord record;
        // The return value says whether any of the three media was found; the record must then
        // carry just those. In the "file" row it is false and all three flags stay false.
        QCOMPARE(DiscogsMapping::readFormat(format, record), !media.isEmpty());
        QCOMPARE(record.cd, media.contains(u'C'));
        QCOMPARE(record.lp, media.contains(u'L'));
        QCOMPARE(record.cassette, media.contains(u'K'));
    }

    void importsPlainRows() {
        ProgramFolder folder;
        // One file with many variations at once: a byte order mark, header names in another order
        // and letter case, an unknown column and two columns without a name. The mark stands in a
        // literal of its own because the "ca" of "cassette" are hex digits and would be read into
        // the escape \xBF.
        const QString csv =
            folder.write("in.csv", "\xEF\xBB\xBF"
                                   "cassette,TITLE,artist,Category,LP,cd,Notes,,\r\n"
                                   "1,Arrival,ABBA,rock,0,Yes,first,,\r\n"
                                   "False,\"Kind of Blue\",Miles Davis,Jazz,TRUE,,,,\r\n"
                                   "no,Roots,Sepultura,Metal,1,0,not one of the ten,,\r\n"
                                   "0,Untitled,Nobody,,0,0,,,\r\n");
        const Outcome outcome = tool(folder, {"import", csv});
        QCOMPARE(outcome.status, 0);
        // "rock" is stored in the catalogue's own spelling, "Metal" is kept though it is none of
        // the ten categories, and an empty category field is stored as NULL. The rows come in the
        // file's order.
        QCOMPARE(rowsOf(folder),
                 (QList<QStringList>{row("ABBA", "Arrival", "Rock", true, false, true),
                                     row("Miles Davis", "Kind of Blue", "Jazz", false, true, false),
                                     row("Sepultura", "Roots", "Metal", false, true, false),
                                     row("Nobody", "Untitled", "NULL", false, false, false)}));
        // The line break right after Notes matters: the two columns without a name must not be
        // listed.
        QVERIFY(outcome.err.contains("Columns not imported: Notes\n"));
        QVERIFY(outcome.err.contains("Rows added: 4\nSkipped as duplicates: 0\nRejected: 0\n"));
        QVERIFY(outcome.err.contains("File > Refresh File"));
        // The whole report goes to standard error; import writes nothing to standard output.
        QCOMPARE(outcome.out, QString());
    }

    // Each reason names the line the row starts on; a file with any of them changes nothing.
    void rejectsBadRowsAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("report");
        QTest::newRow("missing Artist")
            << QByteArray(",Arrival,Rock,1,0,0\r\n") << "line 3: rejected: no Artist\n";
        QTest::newRow("blank Artist")
            << QByteArray("  ,Arrival,Rock,1,0,0\r\n") << "line 3: rejected: no Artist\n";
        QTest::newRow("missing Title")
            << QByteArray("ABBA,,Rock,1,0,0\r\n") << "line 3: rejected: no Title\n";
        QTest::newRow("bad Yes/No")
            << QByteArray("ABBA,Arrival,Rock,1,Maybe,0\r\n")
            << "line 3: rejected: the LP field holds \"Maybe\", not Yes/No, True/False, 1/0 or "
               "empty\n";
        QTest::newRow("unclosed quote")
            << QByteArray("\"ABBA,Arrival,Rock,1,0,0\r\n") << "line 3: rejected: a broken quote";
        QTest::newRow("short row") << QByteArray("ABBA,Arrival\r\n")
                                   << "line 3: rejected: the row has 2 fields, the header line "
                                      "has 6\n";
        QTest::newRow("long row") << QByteArray("ABBA,Arrival,Rock,1,0,0,extra\r\n")
                                  << "line 3: rejected: the row has 7 fields, the header line "
                                     "has 6\n";
        // The length is given because the text holds a NUL, at which a QByteArray made from the
        // bare literal would end. The 26 bytes are 24 characters of the row, the NUL among them,
        // and the line break.
        QTest::newRow("NUL in a field")
            << QByteArray("AB\0BA,Arrival,Rock,1,0,0\r\n", 26)
            << "line 3: rejected: a field holds a NUL character (byte 0)\n";
    }

    void rejectsBadRowsAndChangesNothing() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, report);
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Kept', 'Record', 'Rock', 1, 0, 0)");
        const QList<QStringList> before = rowsOf(folder);
        // The good row comes first on purpose. By the time the bad one is met the import has
        // already accepted a row, so a run that only stopped there, without undoing it, would show
        // up in the comparison below.
        const QString csv = folder.write("in.csv", plain("Good,Row,Jazz,1,0,0\r\n") + rows);
        const Outcome refused = tool(folder, {"import", csv});
        QCOMPARE(refused.status, int(ToolFailure::Rejected));
        QVERIFY2(refused.err.contains(report), qPrintable(refused.err));
        QVERIFY(refused.err.contains("Rejected: 1\n"));
        QVERIFY(refused.err.contains("Nothing was imported"));
        QCOMPARE(rowsOf(folder), before);

        // The same file once more, now with leave to pass over the bad row: only the good one is
        // added, after the row that was there, and the status is 0 although a row was rejected.
        const Outcome skipped = tool(folder, {"import", "--skip-bad-rows", csv});
        QCOMPARE(skipped.status, 0);
        QVERIFY(skipped.err.contains("Rows added: 1\n"));
        QCOMPARE(rowsOf(folder), before + QList<QStringList>{row("Good", "Row", "Jazz", 1, 0, 0)});
    }

    // Whatever the import's outcome, the catalogue keeps its schema, the order table and its
    // triggers included, as it was, whole.
    void keepsTheOrderTable_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("rows");
        QTest::newRow("added") << QStringList() << QByteArray("New,Row,Jazz,1,0,0\r\n");
        QTest::newRow("duplicates kept")
            << QStringList{"--keep-duplicates"}
            << QByteArray("New,Row,Jazz,1,0,0\r\nnew,ROW,Jazz,1,0,0\r\n");
        QTest::newRow("dry run") << QStringList{"--dry-run"}
                                 << QByteArray("New,Row,Jazz,1,0,0\r\n");
        QTest::newRow("rejected") << QStringList() << QByteArray("New,Row,Jazz,maybe,0,0\r\n");
    }

    void keepsTheOrderTable() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, rows);
        ProgramFolder folder;
        // Reads two facts through a connection of its own, opened read-only so that the check
        // cannot alter what it checks: the SQL of every schema entry in order of name, joined into
        // one text, and SQLite's integrity check. Calling it before and after the import and
        // comparing the two lists covers tables, indexes and triggers alike.
        auto schemaAndCheck = [&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(folder.catalogue()).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr);
            QStringList facts;
            for (const char* sql : {"SELECT group_concat(sql, ';') FROM (SELECT sql FROM "
                                    "sqlite_schema ORDER BY name)",
                                    "PRAGMA integrity_check"}) {
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
                sqlite3_step(statement);
                // The text is copied into a QString here because SQLite's pointer to it is valid
                // only until the statement is finalized.
                facts << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                sqlite3_finalize(statement);
            }
            sqlite3_close(db);
            return facts;
        };
        // The first opening for writing settles the keys' tables.
        tool(folder, {"import", folder.write("settle.csv", plain({}))});
        // Taken after the import of a header alone, as that opening may itself add tables. Taken
        // earlier, the comparison would report a difference that is not the import's.
        const QStringList before = schemaAndCheck();
        // Makes sure the order table is there at all; two schemas that both lacked it would also
        // compare as equal.
        QVERIFY(before.at(0).contains(QStringLiteral("AudioOrder")));
        QCOMPARE(before.at(1), QStringLiteral("ok"));
        tool(folder,
             QStringList{"import"} + options + QStringList{folder.write("in.csv", plain(rows))});
        QCOMPARE(schemaAndCheck(), before);
    }

    void refusesFilesItCannotRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The byte F6 followed by "r" is no valid UTF-8. The header is plain ASCII, so the line
        // named is the second.
        QTest::newRow("Windows-1252")
            << QByteArray("Artist,Title,Category,CD,LP,Cassette\r\nBj\xF6rk,Debut,Rock,1,0,0\r\n")
            << "line 2: the file is not UTF-8 text";
        QByteArray manyRows("Artist,Title,Category,CD,LP,Cassette\r\n");
        for (int row = 2; row <= 1001; ++row)
            manyRows += "Artist " + QByteArray::number(row) + ",Title,Rock,1,0,0\r\n";
        QTest::newRow("Windows-1252 after many rows") << manyRows + "Bj\xF6rk,Debut,Rock,1,0,0\r\n"
                                                      << "line 1002: the file is not UTF-8 text";
        QTest::newRow("empty") << QByteArray() << "is empty: it has no header line";
        QTest::newRow("header lacks a column")
            << QByteArray("Artist,Category,CD,LP\r\nABBA,Rock,1,0\r\n")
            << "the header line has no column Title";
        // Header names are compared without letter case, so "artist" repeats "Artist". The two
        // columns without a name, one in the middle and one at the end, do not count as a
        // repetition.
        QTest::newRow("header names a column twice, empty ones do not count")
            << QByteArray("Artist,Title,Category,CD,LP,Cassette,,artist,\r\n")
            << "names artist more than once";
    }

    void refusesFilesItCannotRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        ProgramFolder folder;
        const QString csv = folder.write("in.csv", bytes);
        const Outcome outcome = tool(folder, {"import", csv});
        // Failed, not Rejected: Rejected is for a readable file with bad rows, which
        // --skip-bad-rows can pass over. Here the file as a whole cannot be used.
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QVERIFY(outcome.err.contains("Nothing was imported"));
        QCOMPARE(rowsOf(folder), QList<QStringList>{});
    }

    // Each file comes in on standard input, as "import -" reads it.
    void importsSpreadsheetDialects_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        // The row that four of the dialects must all come to. The LP and Cassette columns are
        // absent from those files and count as No.
        const QList<QStringList> bjork = {row("Björk", "Début", "Rock", 1, 0, 0)};
        // The delimiter is not given, so it has to be found from the file. The literal is split
        // after \xE9 because the "b" of "but" is a hex digit and would be taken into the escape;
        // after \xF6 the "r" ends the escape by itself.
        QTest::newRow("semicolons in Windows-1252")
            << QStringList{"--encoding", "Windows-1252"}
            << QByteArray("Artist;Title;Category;CD\r\nBj\xF6rk;D\xE9"
                          "but;rock;Yes\r\n")
            << bjork;
        QTest::newRow("ISO-8859-1, delimiter given")
            << QStringList{"--encoding", "ISO-8859-1", "--delimiter", ";"}
            << QByteArray("Artist;Title;Category;CD\nBj\xF6rk;D\xE9"
                          "but;Rock;1\n")
            << bjork;
        QTest::newRow("tabs in UTF-16 with its mark")
            << QStringList{}
            << utf16("Artist\tTitle\tCategory\tCD\nBjörk\tDébut\tRock\tYes\n",
                     QStringConverter::Utf16LE)
            << bjork;
        // Without a Category column a row gets "Other". That differs from a Category column with
        // an empty field, which importsPlainRows expects to be stored as NULL.
        QTest::newRow("big-endian UTF-16")
            << QStringList{}
            << utf16("Artist,Title,CD\r\nBjörk,Début,1\r\n", QStringConverter::Utf16BE)
            << QList<QStringList>{row("Björk", "Début", "Other", 1, 0, 0)};
        QTest::newRow("Artist and Title alone")
            << QStringList{} << QByteArray("Title,Artist\nArrival,ABBA\nDebut,Björk\n")
            << QList<QStringList>{row("ABBA", "Arrival", "Other", 0, 0, 0),
                                  row("Björk", "Debut", "Other", 0, 0, 0)};
        // A quote has its special meaning only at the start of a field. Here it comes after "12"
        // and is an ordinary character, the sign for inches.
        QTest::newRow("quote inside an unquoted field")
            << QStringList{} << QByteArray("Artist;Title\nPrince;12\" Mixes\n")
            << QList<QStringList>{row("Prince", "12\" Mixes", "Other", 0, 0, 0)};
        // The data row holds three semicolons and one comma that separates, yet the comma is the
        // delimiter: semicolons inside quotes, or below the header, must not sway the choice.
        QTest::newRow("semicolons in quotes of a comma file")
            << QStringList{} << QByteArray("Artist,Title\n\"A;B;C\",\"D;E\"\n")
            << QList<QStringList>{row("A;B;C", "D;E", "Other", 0, 0, 0)};
    }

    void importsSpreadsheetDialects() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        ProgramFolder folder;
        // "-" in place of a file name makes the import read the bytes handed to tool() as standard
        // input, which cannot be opened a second time or asked for its size.
        const Outcome outcome =
            tool(folder, QStringList{"import"} + options + QStringList{"-"}, bytes);
        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        QCOMPARE(rowsOf(folder), rows);
    }

    void refusesTextItCannotDecode_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Byte 15 counted from 1: the header with its line break takes 13 bytes, "A" is the 14th
        // and the byte E9 the 15th. The line number and the byte's place must both be right.
        QTest::newRow("byte outside the encoding")
            << QStringList{"--encoding", "US-ASCII"}
            << QByteArray("Artist,Title\nA\xE9"
                          ",B\n")
            << int(ToolFailure::Failed)
            << "line 2: the file could not be read to its end: byte 15 is not US-ASCII text";
        // One byte more leaves half a UTF-16 unit at the end. It must be reported, not dropped.
        QTest::newRow("UTF-16 cut in half")
            << QStringList{} << utf16("Artist,Title\nA,B\n", QStringConverter::Utf16LE) + 'x'
            << int(ToolFailure::Failed) << "is not UTF-16 text";
        // The last two rows are mistakes in the options, not in the file, and so have the status
        // Usage where the two above have Failed.
        QTest::newRow("unknown encoding")
            << QStringList{"--encoding", "Klingon-8"} << QByteArray("Artist,Title\n")
            << int(ToolFailure::Usage) << "Klingon-8 is not an encoding korvanel-tool knows";
        QTest::newRow("delimiter of two characters")
            << QStringList{"--delimiter", ";;"} << QByteArray("Artist,Title\n")
            << int(ToolFailure::Usage) << "--delimiter takes one ASCII character";
    }

    void refusesTextItCannotDecode() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, message);
        ProgramFolder folder;
        const QString file = folder.write("in.csv", bytes);
        const Outcome outcome = tool(folder, QStringList{"import"} + options + QStringList{file});
        QCOMPARE(outcome.status, status);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QCOMPARE(rowsOf(folder), QList<QStringList>{});
    }

    // The rejected rows come first, then the summary, then the outcome, in words that fit the
    // count; a dry run says what the import would do.
    void reportsRejectsBeforeTheSummary_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("report");
        QTest::newRow("one")
            << QStringList{} << QByteArray("A,B,Rock,x,0,0\r\nC,D,Rock,1,0,0\r\n")
            << "line 2: rejected: the CD field holds \"x\", not Yes/No, True/False, 1/0 or "
               "empty\nRows added: 0\nSkipped as duplicates: 0\nRejected: 1\nkorvanel-tool: "
               "Nothing was imported: 1 row was rejected (listed above). Correct it, or import "
               "with --skip-bad-rows to leave it out.\n";
        QTest::newRow("two in a dry run")
            << QStringList{"--dry-run"} << QByteArray("A,B\r\nC,D,Rock,1,0,0\r\nE,F,G\r\n")
            << "line 2: rejected: the row has 2 fields, the header line has 6\nline 4: "
               "rejected: the row has 3 fields, the header line has 6\nRows it would add: "
               "0\nSkipped as duplicates: 0\nRejected: 2\nDry run: nothing was "
               "changed.\nkorvanel-tool: The import would add nothing: 2 rows were rejected "
               "(listed above). Correct them, or import with --skip-bad-rows to leave them "
               "out.\n";
        // With the bad rows left out, the dry run counts the one good row and ends without the
        // tool's closing error line.
        QTest::newRow("dry run leaving them out")
            << QStringList{"--dry-run", "--skip-bad-rows"}
            << QByteArray("A,B\r\nC,D,Rock,1,0,0\r\n")
            << "line 2: rejected: the row has 2 fields, the header line has 6\nRows it would "
               "add: 1\nSkipped as duplicates: 0\nRejected: 1\nDry run: nothing was changed.\n";
    }

    void reportsRejectsBeforeTheSummary() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, rows);
        QFETCH(QString, report);
        ProgramFolder folder;
        const Outcome outcome = tool(folder, QStringList{"import"} + options + QStringList{"-"},
                                     PlainHeader.toUtf8() + rows);
        QCOMPARE(outcome.err, report);
        QCOMPARE(outcome.out, QString());
        // Empty in all three cases, for two reasons: the first import is refused, the other two
        // are dry runs.
        QCOMPARE(rowsOf(folder), QList<QStringList>{});
    }

    void headerOnlyAddsNothing() {
        ProgramFolder folder;
        // A file without rows is valid input, unlike a file without a header line, which
        // refusesFilesItCannotRead expects to fail.
        const Outcome outcome = tool(folder, {"import", folder.write("in.csv", plain(""))});
        QCOMPARE(outcome.status, 0);
        QVERIFY(outcome.err.contains("Rows added: 0\n"));
    }

    // Compared as the catalogue compares text: letter case, accented capitals included, does
    // not tell two records apart.
    void skipsDuplicatesUnlessKept() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('ABBA', 'Arrival', 'Rock', 1, 0, 0)");
        // The first row repeats the record in the catalogue under another category and medium;
        // rows three and four repeat row two within the file. Only artist and title count, so one
        // row is new and three are duplicates.
        const QString csv = folder.write("in.csv", plain("abba,ARRIVAL,Jazz,0,1,0\r\n"
                                                         "Björk,Debut,Rock,1,0,0\r\n"
                                                         "Björk,Debut,Rock,0,1,0\r\n"
                                                         "BJÖRK,DEBUT,Rock,0,0,1\r\n"));
        const Outcome dry = tool(folder, {"import", "--dry-run", csv});
        QCOMPARE(dry.status, 0);
        QVERIFY2(dry.err.contains("Rows it would add: 1\nSkipped as duplicates: 3\n"),
                 qPrintable(dry.err));
        QVERIFY(dry.err.contains("Dry run: nothing was changed.\n"));
        QCOMPARE(rowsOf(folder).size(), 1);

        // The real import gives what the dry run foretold. Of the three equal rows the first stays
        // as it was written: the LP and the cassette of the later ones are not merged into it.
        QCOMPARE(tool(folder, {"import", csv}).status, 0);
        QCOMPARE(rowsOf(folder), (QList<QStringList>{row("ABBA", "Arrival", "Rock", 1, 0, 0),
                                                     row("Björk", "Debut", "Rock", 1, 0, 0)}));
        // All four rows are added to the two already there, which makes six. They form two groups:
        // two records of "Arrival" and four of "Debut".
        const Outcome kept = tool(folder, {"import", "--keep-duplicates", csv});
        QVERIFY(kept.err.contains("Rows added: 4\nSkipped as duplicates: 0\n"));
        QCOMPARE(rowsOf(folder).size(), 6);
        const Outcome groups = tool(folder, {"duplicates"});
        QVERIFY2(groups.out.endsWith("2 groups, 6 records.\n"), qPrintable(groups.out));
    }

    // The import reads the catalogue's keys ahead only when the file is large beside it; either
    // way a record already there, or earlier in the file, is a duplicate.
    void skipsDuplicatesOfACatalogueOfAnySize_data() {
        QTest::addColumn<int>("records");
        // Three and five thousand records against a file of four rows, so that the same file goes
        // through both ways of looking for duplicates and must give the same counts.
        QTest::newRow("catalogue smaller than the file") << 3;
        QTest::newRow("catalogue far larger than the file") << 5000;
    }

    void skipsDuplicatesOfACatalogueOfAnySize() {
        QFETCH(int, records);
        ProgramFolder folder;
        // The recursive query counts from 1 to the number of records and makes one row for each,
        // "Ärtist 1" and so on, all with the title T.
        folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < %1) INSERT INTO Audio (Artist, Title, "
                                      "Category, CD, LP, Cassette) SELECT 'Ärtist ' || i, 'T', "
                                      "'Rock', 1, 0, 0 FROM n")
                           .arg(records));
        // "ÄRTIST 2" repeats a record in the catalogue, and the last row repeats the one before
        // it. "Artist 2" is new: an accent tells two names apart here, although a search ignores
        // it. That gives two added and two skipped.
        const QString csv = folder.write("in.csv", plain("ÄRTIST 2,t,Jazz,0,1,0\r\n"
                                                         "Artist 2,T,Jazz,0,1,0\r\n"
                                                         "New,T,Jazz,0,1,0\r\n"
                                                         "new,t,Jazz,0,1,0\r\n"));
        const Outcome outcome = tool(folder, {"import", csv});
        QVERIFY2(outcome.err.contains("Rows added: 2\nSkipped as duplicates: 2\n"),
                 qPrintable(outcome.err));
        QCOMPARE(rowsOf(folder).size(), records + 2);
    }

    // A file larger than the catalogue has its duplicates removed once its entries are made, each
    // with its entry; names of ignorable characters alone are one name.
    void lateDuplicatesLeaveNoEntryBehind() {
        ProgramFolder folder;
        // One record against six rows makes the file the larger of the two, which is what sends
        // the import down the path this test is about.
        folder.addRecord("ABBA", "Arrival", "Rock", true, false, false);
        // Rows two, three, five and six repeat others: "abba" the record in the catalogue, the
        // second "BJÖRK" row the one before it, and the names \x01 and \x02, made of control
        // characters alone, the first row. Two rows remain to be added.
        const QString csv = folder.write("in.csv", plain("\x01,T,Jazz,0,1,0\r\n"
                                                         "abba,arrival,Jazz,0,1,0\r\n"
                                                         "\x02,T,Jazz,0,1,0\r\n"
                                                         "Björk,Debut,Rock,1,0,0\r\n"
                                                         "BJÖRK,DEBUT,Rock,1,0,0\r\n"
                                                         "\x01,T,Rock,1,0,0\r\n"));
        const Outcome outcome = tool(folder, {"import", csv});
        QVERIFY2(outcome.err.contains("Rows added: 2\nSkipped as duplicates: 4\n"),
                 qPrintable(outcome.err));
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(folder.catalogue()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* check = nullptr;
        // Three numbers in one row: all entries in the order table, entries whose record is no
        // longer in Audio, and rows marked as stale. SQLite is asked directly, as the tool's own
        // reading could cover up a leftover entry.
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM AudioOrder), (SELECT count(*) FROM "
                           "AudioOrder AS o WHERE NOT EXISTS (SELECT 1 FROM Audio WHERE rowid = "
                           "o.Record)), (SELECT count(*) FROM AudioOrderStale)",
                           -1, &check, nullptr);
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        const QList<int> counts = {sqlite3_column_int(check, 0), sqlite3_column_int(check, 1),
                                   sqlite3_column_int(check, 2)};
        sqlite3_finalize(check);
        sqlite3_close(db);
        // Three entries for three records, the one from before and the two added; no entry without
        // its record and nothing left to bring up to date.
        QCOMPARE(counts, (QList<int>{3, 0, 0}));
    }

    // The entries of a large file are sorted aside in runs and merged; however small the runs
    // and the batches the merge hands over, they come out in the order table's key order, each
    // whole.
    void sortsEntriesAcrossRuns_data() {
        QTest::addColumn<int>("runBytes");
        QTest::addColumn<int>("mergedBytes");
        // RunBytes and MergedBytes are the sorter's own sizes. The other rows shrink one or both
        // of them, so that 400 small entries are enough to make many runs and many batches.
        QTest::newRow("one run") << int(EntrySorter::RunBytes) << int(EntrySorter::MergedBytes);
        QTest::newRow("a run for every few entries") << 100 << int(EntrySorter::MergedBytes);
        QTest::newRow("merged an entry at a time") << 100 << 1;
        QTest::newRow("merged a few entries at a time") << int(EntrySorter::RunBytes) << 90;
    }

    void sortsEntriesAcrossRuns() {
        QFETCH(int, runBytes);
        QFETCH(int, mergedBytes);
        struct Made {
            RecordKeys::Keys keys;
            qint64 record;
            CatalogueRecord row;
        };
        std::vector<Made> made;
        // Texts chosen for their comparison: an empty one, "a" as the start of "ab", a NUL in the
        // middle, which must not end the key, and the byte FF, which must sort last as it would if
        // bytes were compared without a sign. The length 3 keeps the NUL and what follows it.
        const QList<QByteArray> texts = {"", "a", "ab", "b", QByteArray("a\0b", 3), "\xff", "ba"};
        for (int i = 0; i < 400; ++i) {
            const bool odd = i % 2;
            // Each fifth entry has a null category, meaning none; others have texts.at(0), which
            // is empty but not null. The two must stay different on their way through the sorter.
            RecordKeys::Keys keys{texts.at((i * 7) % texts.size()),
                                  texts.at((i * 3) % texts.size()),
                                  i % 5 == 0 ? QByteArray() : texts.at(i % texts.size())};
            // 37 and 400 have no common factor, so (i * 37) % 400 gives each number from 0 to 399
            // once. Record numbers are therefore unique, and no two entries have the same sort key
            // although many share their artist and title.
            made.push_back({keys,
                            qint64((i * 37) % 400),
                            {QString(), QString(), QString(), odd, !odd, i % 3 == 0}});
        }
        EntrySorter sorter{size_t(runBytes), size_t(mergedBytes)};
        for (const Made& entry : made)
            sorter.add(entry.keys, entry.record, entry.row);
        auto key = [](const Made& entry) {
            // The key order of the order table: artist, then title, then record number. The record
            // decides between equal names, so the expected order has no ties.
            return std::tuple(entry.keys.artist, entry.keys.title, entry.record);
        };
        std::sort(made.begin(), made.end(),
                  [&](const Made& a, const Made& b) { return key(a) < key(b); });
        EntrySorter::Entry entry;
        // One Entry is handed to next again and again, and each field of it is compared every
        // time: a value left over from the entry before would show, such as a category where the
        // next one has none.
        for (const Made& expected : made) {
            QVERIFY(sorter.next(entry));
            QCOMPARE(entry.artist.toByteArray(), expected.keys.artist);
            QCOMPARE(entry.title.toByteArray(), expected.keys.title);
            QCOMPARE(entry.record, expected.record);
            // hasCategory carries the difference between no category and an empty one, which the
            // bytes alone cannot show.
            QCOMPARE(entry.hasCategory, !expected.keys.category.isNull());
            QCOMPARE(entry.category.toByteArray(), expected.keys.category);
            QCOMPARE((QList<bool>{entry.cd, entry.lp, entry.cassette}),
                     (QList<bool>{expected.row.cd, expected.row.lp, expected.row.cassette}));
        }
        // After the last entry next returns false, so the sorter gives back as many entries as it
        // was given and none twice.
        QVERIFY(!sorter.next(entry));
    }

    // A large file's entries, made as the file is read, are those the program makes from the
    // stored rows when it builds the order anew, byte for byte; with or without duplicates.
    void entriesOfALargeFileMatchARebuild_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("duplicates skipped") << QStringList();
        QTest::newRow("duplicates kept") << QStringList{"--keep-duplicates"};
    }

    void entriesOfALargeFileMatchARebuild() {
        QFETCH(QStringList, options);
        ProgramFolder folder;
        // This record is repeated by the file: at i = 7 the loop below writes "Ärtist 7,Title 7".
        // With duplicates skipped, the entry of that row must not be left in the order table.
        folder.addRecord("Ärtist 7", "Title 7", "Rock", true, false, false);
        const QStringList names = {"Ärtist", "artist", "ARTIST", "Œuvre", "ß", "\x01", "Zoë"};
        const QStringList categories = {"Rock", "Jazz", "", "Classical"};
        QString rows;
        // Seven names, fifty numbers and seventy titles repeat together after 350 rows, so 3000
        // rows hold many duplicates. The names differ in case and accents or use letters with
        // special keys, and every fourth category is empty.
        for (int i = 0; i < 3000; ++i)
            rows += QStringLiteral("%1 %2,Title %3,%4,%5,0,1\r\n")
                        .arg(names.at(i % names.size()))
                        .arg(i % 50)
                        .arg(i % 70)
                        .arg(categories.at(i % categories.size()))
                        .arg(i % 2);
        const Outcome outcome = tool(folder, QStringList{"import"} + options +
                                                 QStringList{folder.write("in.csv", plain(rows))});
        QCOMPARE(outcome.status, 0);
        // Reads every entry as one line of text, in key order. The keys are written in hex so that
        // a single differing byte shows, and an absent category is written as null to tell it from
        // an empty key.
        auto entries = [&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(folder.catalogue()).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT hex(ArtistKey) || '/' || hex(TitleKey) || '/' || Record || "
                               "'/' || ifnull(hex(CategoryKey), 'null') || '/' || CD || LP || "
                               "Cassette FROM AudioOrder ORDER BY ArtistKey, TitleKey, Record",
                               -1, &read, nullptr);
            QStringList found;
            while (sqlite3_step(read) == SQLITE_ROW)
                found << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
            sqlite3_finalize(read);
            sqlite3_close(db);
            return found;
        };
        // Taken before the order is thrown away, and checked to hold one entry for each row, so
        // that the comparison at the end is not between two incomplete lists.
        const QStringList imported = entries();
        QCOMPARE(imported.size(), rowsOf(folder).size());
        // Without its state the order counts as made under other rules: the next opening for
        // writing builds it from the rows.
        folder.execute("DROP TABLE AudioOrderState");
        // A header alone adds no rows; the import only opens the catalogue for writing, which
        // makes the order afresh. The entries made while reading the file must then equal those
        // made from the table.
        QCOMPARE(tool(folder, {"import", folder.write("settle.csv", plain({}))}).status, 0);
        QCOMPARE(entries(), imported);
    }

    // The rows of a file too large to be read in one go are written in the file's order, each
    // with its own media alone, and the first of equal names stays.
    void keepsTheRowsOfALargeFileInOrder_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("header");
        // The same rows in two forms: one with a field for each medium, the other with one Format
        // text and the category in CollectionFolder.
        QTest::newRow("plain") << QStringList() << PlainHeader;
        QTest::newRow("Discogs") << QStringList{"--discogs"}
                                 << QStringLiteral("Catalog#,Artist,Title,Label,Format,Rating,"
                                                   "Released,release_id,CollectionFolder\r\n");
    }

    void keepsTheRowsOfALargeFileInOrder() {
        QFETCH(QStringList, options);
        QFETCH(QString, header);
        const bool discogs = !options.isEmpty();
        const QStringList formats = {"CD", "Vinyl", "Cass", "File"};
        ProgramFolder folder;
        QString rows;
        QList<QStringList> expected;
        for (int i = 0; i < 4000; ++i) {
            // Every seventh row repeats an earlier one's names in other letter case.
            const bool repeat = i % 7 == 6;
            // At i = 6 the names are "ARTIST 3" and "Title 3". i - 3 leaves the remainder 3 when
            // divided by 7, so it is itself no repetition, and the row it points at is one that
            // stays.
            const QString artist = repeat ? QStringLiteral("ARTIST %1").arg(i - 3)
                                          : QStringLiteral("Artist %1").arg(i);
            const QString title = QStringLiteral("Title %1").arg(repeat ? i - 3 : i);
            // The medium changes with each row in a cycle of four, the fourth being none of the
            // three. A repetition lies three rows after its first and so has another medium:
            // keeping the wrong one of the two, or mixing their media, would be seen.
            const int medium = (i * 5) % 4;
            const QList<bool> media = {medium == 0, medium == 1, medium == 2};
            // The Format field holds a comma and is therefore quoted. formats lists its words in
            // the same order as media, so both forms of the file describe the same record.
            if (discogs)
                rows += QStringLiteral("C,%1,%2,L,\"%3, Album\",,2000,%4,Rock\r\n")
                            .arg(artist, title, formats.at(medium))
                            .arg(i);
            else
                rows += QStringLiteral("%1,%2,Rock,%3,%4,%5\r\n")
                            .arg(artist, title)
                            .arg(int(media.at(0)))
                            .arg(int(media.at(1)))
                            .arg(int(media.at(2)));
            // Repetitions are left out of the expected rows, so the first of two equal names must
            // be the one kept, in the place it has in the file.
            if (!repeat)
                expected << QStringList{artist,
                                        title,
                                        QStringLiteral("Rock"),
                                        QString::number(int(media.at(0))),
                                        QString::number(int(media.at(1))),
                                        QString::number(int(media.at(2)))};
        }
        const QString csv = folder.write("large.csv", (header + rows).toUtf8());
        const Outcome outcome = tool(folder, QStringList{"import"} + options + QStringList{csv});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(rowsOf(folder), expected);
    }

    // Once the catalogue's order is up to date, accented names stand beside their base letters.
    void exportsAccentedNamesInTheirPlace() {
        ProgramFolder folder;
        // Written by SQL, past the program, and in no order, so the order table cannot yet be
        // right for these rows.
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Zappa', 'Hot Rats', 'Rock', 1, 0, 0), ('Édith Piaf', 'Best', 'Pop', 0, "
                       "1, 0), ('Eagles', 'Desperado', 'Rock', 0, 1, 0)");
        // Imports nothing; opening the catalogue for writing is what brings its order up to date.
        // The export alone would not write to it.
        QCOMPARE(tool(folder, {"import", folder.write("none.csv", plain(""))}).status, 0);
        const Outcome out = tool(folder, {"export", "-"});
        QCOMPARE(out.out, PlainHeader + "Eagles,Desperado,Rock,No,Yes,No\r\n"
                                        "Édith Piaf,Best,Pop,No,Yes,No\r\n"
                                        "Zappa,Hot Rats,Rock,Yes,No,No\r\n");
    }

    // A small file in the form of a Discogs collection export, with each Format form.
    void importsDiscogsExport() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Prince', 'Purple Rain', 'Rock', 0, 1, 0)");
        // The rows cover a plain CD, a repeated record under a numbered name, a quoted title with
        // a comma, a size written with doubled quotes, two media in one format and formats without
        // a medium. Folders vary as well: other letter case, an ampersand inside the word, and
        // names that are no category.
        const QString csv = folder.write(
            "discogs.csv",
            "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
            "Date Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
            "CK 64935,Miles Davis,Kind Of Blue,Columbia,\"CD, Album, RE, RM\",5,1997,123,jazz,"
            "2023-01-02 10:00:00,Mint (M),Near Mint (NM or M-),\n"
            "R-1,Prince (2),Purple Rain,Warner,\"Vinyl, LP, Album\",,1984,124,Rock,,,,\n"
            "X,Low (3),\"Things We Lost, Vol. 2\",Kranky,\"2xVinyl, 12\"\", Album\",,2001,125,"
            "Uncategorized,,,,\n"
            "Y,Sepultura,Roots,RR,\"Cass, Album\",,1996,126,Metal & Noise,,,,\n"
            "Z,DJ Shadow,Endtroducing,Mo Wax,\"CD, Album + 2xVinyl, LP\",,1996,127,hip-hop,,,,\n"
            "W,Aphex Twin,Drukqs,Warp,\"File, FLAC\",,2001,128,Electronic,,,,\n"
            "V,The Orb,Adventures,Big Life,\"CDr, Promo\",,1991,129,\"Electron&ic\",,,,\n");
        const Outcome outcome = tool(folder, {"import", "--discogs", csv});
        QCOMPARE(outcome.status, 0);
        // "jazz" and "hip-hop" take the catalogue's spelling and "Electron&ic" matches without its
        // ampersand; "Uncategorized" and "Metal & Noise" match nothing and become "Other". "Purple
        // Rain" is left out because its artist, without the number, is already there with that
        // title.
        QCOMPARE(rowsOf(folder),
                 (QList<QStringList>{row("Prince", "Purple Rain", "Rock", 0, 1, 0),
                                     row("Miles Davis", "Kind Of Blue", "Jazz", 1, 0, 0),
                                     row("Low", "Things We Lost, Vol. 2", "Other", 0, 1, 0),
                                     row("Sepultura", "Roots", "Other", 0, 0, 1),
                                     row("DJ Shadow", "Endtroducing", "Hip-Hop", 1, 1, 0),
                                     row("Aphex Twin", "Drukqs", "Electronic", 0, 0, 0),
                                     row("The Orb", "Adventures", "Electronic", 1, 0, 0)}));
        QVERIFY(outcome.err.contains("line 7: added without a medium: the Format \"File, FLAC\""));
        QVERIFY(outcome.err.contains("Rows added: 6\nSkipped as duplicates: 1\nRejected: 0\n"));
        // The columns such an export has beyond those used here are expected, so they are not
        // reported, unlike an unknown column in a plain file.
        QVERIFY(!outcome.err.contains("Columns not imported"));
    }

    // A row left out as a duplicate gets no line in the report, whichever way the import
    // finds it.
    void reportsOnlyTheRowsItAdds_data() {
        QTest::addColumn<int>("records");
        // One record and five thousand beside a file of three rows. A duplicate is found at
        // different moments in the two cases, but the report has to be the same.
        QTest::newRow("catalogue smaller than the file") << 1;
        QTest::newRow("catalogue far larger than the file") << 5000;
    }

    void reportsOnlyTheRowsItAdds() {
        QFETCH(int, records);
        ProgramFolder folder;
        folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < %1) INSERT INTO Audio (Artist, Title, "
                                      "Category, CD, LP, Cassette) SELECT 'Other ' || i, 'T', "
                                      "'Rock', 1, 0, 0 FROM n")
                           .arg(records));
        const QString csv = folder.write(
            "discogs.csv",
            "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
            "Date Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
            "W,Aphex Twin,Drukqs,Warp,\"File, FLAC\",,2001,128,Electronic,,,,\n"
            "W,aphex twin (2),DRUKQS,Warp,DVD,,2001,129,Electronic,,,,\n"
            "W,Autechre,Confield,Warp,File,,2001,130,Electronic,,,,\n");
        const Outcome outcome = tool(folder, {"import", "--discogs", csv});
        QCOMPARE(outcome.err.count(QStringLiteral("added without a medium")), 2);
        // Beyond the count of two, the lines must come in the file's order.
        const qsizetype first = outcome.err.indexOf(QStringLiteral("line 2: added without"));
        QVERIFY2(first >= 0 && first < outcome.err.indexOf(QStringLiteral("line 4: added without")),
                 qPrintable(outcome.err));
        QVERIFY(outcome.err.contains("Rows added: 2\nSkipped as duplicates: 1\n"));
        QCOMPARE(rowsOf(folder).size(), records + 2);
    }

    void discogsFileNeedsItsColumns() {
        ProgramFolder folder;
        // A plain header read as a Discogs file: it has Artist and Title but not the two columns
        // that carry media and category. Both are named in one message.
        const Outcome outcome =
            tool(folder, {"import", "--discogs", folder.write("in.csv", plain(""))});
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY(outcome.err.contains("no column Format, CollectionFolder"));
    }

    // Export then import into an empty catalogue gives the same rows.
    void exportThenImportGivesTheSameRows() {
        ProgramFolder source;
        // Values that test the quoting: double quotes, commas, both kinds of line break inside a
        // title, wide characters, blanks at both ends, and a category that is NULL. Two of the
        // records have the same names in different letter case.
        source.execute(
            "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('Sinéad "
            "O''Connor', 'I Do Not Want What I Haven''t Got', "
            "'Rock', 1, 0, 1), ('\"Weird Al\" Yankovic', 'Dare to Be Stupid', 'Other', 0, 1, 0),"
            "('Crosby, Stills & Nash', 'CSN', 'Folk', 1, 1, 1), ('Multi', 'line one' || "
            "char(13, 10) || 'line two' || char(10) || 'three', 'Jazz', 0, 0, 0),"
            "('坂本龍一', 'Ｂ-２ユニット', 'Reggae', 1, 0, 0), ('abba', 'arrival', NULL, 0, 0, 1),"
            "('ABBA', 'Arrival', 'Rock', 1, 0, 0), (' padded ', ' blanks ', 'Blues', 0, 1, 0)");
        const QString csv = source.file("out.csv");
        const Outcome exported = tool(source, {"export", csv});
        QCOMPARE(exported.status, 0);
        QVERIFY(exported.out.contains("Exported 8 records"));
        ProgramFolder target;
        // Without --keep-duplicates the second "Arrival" would be skipped, and the two catalogues
        // could not be equal.
        QCOMPARE(tool(target, {"import", "--keep-duplicates", csv}).status, 0);
        // Compared by content because the export writes the rows sorted, so they arrive in another
        // order than they were first stored in.
        QCOMPARE(CatalogueRows::read(target.catalogue(), ByContent),
                 CatalogueRows::read(source.catalogue(), ByContent));
    }

    // A value a spreadsheet would run is written as text, with one apostrophe that import takes
    // off again, so the value comes back byte for byte; --raw writes it as stored.
    void exportsFormulasAsText_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<bool>("guarded");
        // The raw string has the delimiter "cell" because its text contains a closing bracket
        // followed by a quote, which would end a raw string without one. The apostrophe goes
        // inside the quotes, before the equals sign.
        QTest::newRow("=") << "=HYPERLINK(\"http://x\",\"y\")"
                           << QByteArray(R"cell("'=HYPERLINK(""http://x"",""y"")")cell") << true;
        QTest::newRow("+") << "+cmd|' /C calc'!A0" << QByteArray("'+cmd|' /C calc'!A0") << true;
        QTest::newRow("-") << "-2+3" << QByteArray("'-2+3") << true;
        QTest::newRow("@") << "@SUM(A1:A9)" << QByteArray("'@SUM(A1:A9)") << true;
        QTest::newRow("tab") << "\tTab" << QByteArray("'\tTab") << true;
        // The line break forces quotes around the cell, and the apostrophe stands inside them, in
        // front of the carriage return. A tab needs the apostrophe but no quotes.
        QTest::newRow("carriage return") << "\rReturn" << QByteArray("\"'\rReturn\"") << true;
        // A value that already looks guarded gets a second apostrophe. Import takes one off, so
        // '=A1 comes back as it was; without the second it would come back as =A1.
        QTest::newRow("guard written by a spreadsheet") << "'=A1" << QByteArray("''=A1") << true;
        QTest::newRow("two apostrophes") << "''" << QByteArray("'''") << true;
        // No apostrophe is added before a letter, and import must likewise leave this one alone,
        // or the name would lose its first character.
        QTest::newRow("apostrophe then a name")
            << "'Til Tuesday" << QByteArray("'Til Tuesday") << false;
        QTest::newRow("one apostrophe") << "'" << QByteArray("'") << false;
        QTest::newRow("minus inside")
            << "Jean-Michel Jarre" << QByteArray("Jean-Michel Jarre") << false;
    }

    void exportsFormulasAsText() {
        QFETCH(QString, artist);
        QFETCH(QByteArray, cell);
        QFETCH(bool, guarded);
        ProgramFolder source;
        source.addRecord(artist, QStringLiteral("Title"), QStringLiteral("Rock"), true, false,
                         false);
        QCOMPARE(tool(source, {"export", source.file("out.csv")}).status, 0);
        // The default form, compared byte for byte with the header in front, before the raw form
        // is derived from the same cell.
        QCOMPARE(source.bytes("out.csv"), plain({}) + cell + ",Title,Rock,Yes,No,No\r\n");
        QCOMPARE(tool(source, {"export", "--raw", source.file("raw.csv")}).status, 0);
        // As stored: the cell without its apostrophe, which follows the quote of a quoted cell.
        QByteArray rawCell = cell;
        // A quoted cell loses its second character, any other its first: '-2+3 becomes -2+3, while
        // in the carriage return's cell the quote at position 0 stays and the apostrophe at
        // position 1 goes.
        if (guarded)
            rawCell.remove(rawCell.startsWith('"') ? 1 : 0, 1);
        QCOMPARE(source.bytes("raw.csv"), plain({}) + rawCell + ",Title,Rock,Yes,No,No\r\n");
        ProgramFolder target;
        // Only the guarded file is imported again. Its rows must equal the stored ones, which
        // shows that import takes off the apostrophes that export added and no others.
        QCOMPARE(tool(target, {"import", source.file("out.csv")}).status, 0);
        QCOMPARE(rowsOf(target), rowsOf(source));
    }

    void exportsInTheMainWindowsOrder() {
        ProgramFolder folder;
        // Stored out of order and in mixed letter case. Sorted without regard to case, "abba,
        // Arrival" comes before "ABBA, Waterloo" by title, and "zz top" comes last.
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES ('zz "
                       "top', 'Eliminator', 'Rock', 1, 0, 0),"
                       "('ABBA', 'Waterloo', 'Rock', 0, 1, 0), ('abba', 'Arrival', NULL, 0, 0, 1)");
        const Outcome plainOut = tool(folder, {"export", "-"});
        QCOMPARE(plainOut.status, 0);
        QCOMPARE(plainOut.out, PlainHeader + "abba,Arrival,,No,No,Yes\r\n"
                                             "ABBA,Waterloo,Rock,No,Yes,No\r\n"
                                             "zz top,Eliminator,Rock,Yes,No,No\r\n");
        const Outcome discogs = tool(folder, {"export", "--discogs", "-"});
        QCOMPARE(discogs.out.section("\r\n", 0, 0), DiscogsMapping::Header.join(u','));
        // The header is part 0 and "Arrival" part 1, so part 2 is the row of "Waterloo". Fields
        // the catalogue has no value for are left empty, but their commas must be there.
        QCOMPARE(discogs.out.section("\r\n", 2, 2), ",ABBA,Waterloo,,Vinyl,,,,Rock,,,,");
        QVERIFY(tool(folder, {"export", "--discogs", folder.file("d.csv")}).status == 0);
        ProgramFolder again;
        QCOMPARE(tool(again, {"import", "--discogs", folder.file("d.csv")}).status, 0);
        // The Discogs form does not keep a category that is NULL: it comes back as "Other",
        // whereas the plain form gives NULL again, as exportThenImportGivesTheSameRows shows.
        QCOMPARE(rowsOf(again), (QList<QStringList>{row("abba", "Arrival", "Other", 0, 0, 1),
                                                    row("ABBA", "Waterloo", "Rock", 0, 1, 0),
                                                    row("zz top", "Eliminator", "Rock", 1, 0, 0)}));
    }

    // Media that another program stored in other forms are read as the program reads them.
    void exportsStoredMediaAsTheWindowReadsThem_data() {
        // A piece of SQL, not a value: 1, 0.5 and 'Yes' with its quotes reach the column as an
        // integer, a real number and a text.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("exported");
        QTest::newRow("1") << "1"
                           << "Yes";
        QTest::newRow("0") << "0"
                           << "No";
        QTest::newRow("other number") << "-2"
                                      << "Yes";
        // Half is not zero and so counts as Yes; a reading that first cut the number to an integer
        // would give No.
        QTest::newRow("real") << "0.5"
                              << "Yes";
        QTest::newRow("zero real") << "0.0"
                                   << "No";
        QTest::newRow("text Yes") << "'Yes'"
                                  << "Yes";
        // A text is read for what it says. '0', 'FALSE' and the empty text mean No although a
        // value is stored.
        QTest::newRow("text 0") << "'0'"
                                << "No";
        QTest::newRow("text false") << "'FALSE'"
                                    << "No";
        QTest::newRow("empty text") << "''"
                                    << "No";
    }

    void exportsStoredMediaAsTheWindowReadsThem() {
        QFETCH(QString, stored);
        QFETCH(QString, exported);
        ProgramFolder folder;
        // The literal is put into the statement itself; bound as a parameter, each value would
        // arrive as text.
        folder.execute(QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                      "Cassette) VALUES ('A', 'T', 'Rock', %1, 0, 0)")
                           .arg(stored));
        QCOMPARE(tool(folder, {"export", "-"}).out,
                 PlainHeader + QStringLiteral("A,T,Rock,%1,No,No\r\n").arg(exported));
    }

    void exportRefusesToOverwriteTheCatalogue() {
        ProgramFolder folder;
        // Called at once, so that the file is read and closed again before the export runs.
        const QByteArray before = [&] {
            QFile file(folder.catalogue());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        // Refused as a mistake in the command line, with the status Usage, and the bytes compared
        // below show that the file was not even shortened by being opened for output.
        const Outcome same = tool(folder, {"export", folder.catalogue()});
        QCOMPARE(same.status, int(ToolFailure::Usage));
        QVERIFY(same.err.contains("is the catalogue itself"));
        QFile file(folder.catalogue());
        file.open(QIODevice::ReadOnly);
        QCOMPARE(file.readAll(), before);
    }

    // The main program keeps its record set open: an import goes ahead, and the record set
    // shows the rows once reopened, as File > Refresh File does.
    void importsWhileTheMainProgramHasTheFileOpen() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Kept', 'Record', 'Rock', 1, 0, 0)");
        // Stays open across the import, as the main program's connection does, while the import
        // writes through another one.
        Database program(folder.catalogue(), CatalogueTable::shape());
        auto shown = std::make_unique<RecordSet>(program, SelectionText::of(MainWindowOrder));
        QCOMPARE(shown->FieldValue(CatalogueTable::Artist).toString(), QStringLiteral("Kept"));
        // The import must not be refused: an open record set is no writer, unlike the open
        // transaction in importWaitsForAWriterThenGivesUp.
        const Outcome outcome =
            tool(folder, {"import", folder.write("in.csv", plain("ABBA,Arrival,Rock,1,0,0\r\n"))});
        QCOMPARE(outcome.status, 0);
        // Sorted by artist, the imported row comes first, so the first record changes from "Kept"
        // to "ABBA". A record set that still showed the old rows would stay on "Kept".
        shown = std::make_unique<RecordSet>(program, SelectionText::of(MainWindowOrder));
        QCOMPARE(shown->FieldValue(CatalogueTable::Artist).toString(), QStringLiteral("ABBA"));
    }

    // While the main program or another writer is saving, an import waits a moment, then gives
    // up with a clear message and changes nothing; once the save is done it goes through. The
    // message names the writer where its lock shows: a sqlite3 shell's, not that of a
    // connection of this very process.
    void importWaitsForAWriterThenGivesUp_data() {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<QString>("said");
        QTest::newRow("a connection of this process") << false << "by another program";
        // %1 is filled in with the shell's process number once the shell is running. The other row
        // has no such mark, so replacing it there changes nothing.
        QTest::newRow("a sqlite3 shell") << true << "by another program (sqlite3, process %1)";
    }

    void importWaitsForAWriterThenGivesUp() {
        QFETCH(bool, shell);
        QFETCH(QString, said);
        ProgramFolder folder;
        const char* insert = "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) "
                             "VALUES ('Being', 'Saved', 'Rock', 1, 0, 0)";
        // Only one of the two writers is used in a run. The Database is optional so that in the
        // shell's case this process has no connection of its own open to the catalogue.
        std::optional<Database> program;
        QProcess writer;
        if (shell) {
            // Opened once for writing first, as the main program does, so that the order's
            // tables are in place before the shell holds the lock.
            Database(folder.catalogue(), CatalogueTable::shape());
            writer.start("sqlite3", {folder.catalogue()});
            // BEGIN IMMEDIATE takes the write lock at once. The SELECT comes last, so its output
            // means that the lock is held and the row inserted; waiting for it keeps the import
            // from starting too early.
            writer.write(QByteArray("BEGIN IMMEDIATE; ") + insert + "; SELECT 'held';\n");
            QVERIFY(writer.waitForReadyRead());
        } else {
            program.emplace(folder.catalogue(), CatalogueTable::shape());
            // The transaction stays open across the first import and is committed only after the
            // refusal has been checked.
            program->BeginTransaction();
            program->execute(insert, {});
        }
        const QString csv = folder.write("in.csv", plain("ABBA,Arrival,Rock,1,0,0\r\n"));
        QElapsedTimer waited;
        waited.start();
        const Outcome busy = tool(folder, {"import", csv});
        QCOMPARE(busy.status, int(ToolFailure::InUse));
        // A generous upper limit: the import may wait for the writer, but it must give up by
        // itself and not hang.
        QVERIFY(waited.elapsed() < 10000);
        QVERIFY2(
            busy.err.contains("The catalogue " + folder.catalogue() + " is being changed " +
                              QString(said).replace("%1", QString::number(writer.processId()))),
            qPrintable(busy.err));
        QVERIFY(busy.err.contains("Nothing was imported"));
        if (shell) {
            writer.write("COMMIT;\n");
            // The end of its input makes the shell leave, and with that the commit is surely over
            // before the rows are read.
            writer.closeWriteChannel();
            QVERIFY(writer.waitForFinished());
        } else {
            program->CommitTransaction();
        }
        // Only the writer's row: the refused import left nothing behind, not even to be applied
        // after the commit. The same file then goes through without any other change.
        QCOMPARE(rowsOf(folder), (QList<QStringList>{row("Being", "Saved", "Rock", 1, 0, 0)}));
        QCOMPARE(tool(folder, {"import", csv}).status, 0);
        QCOMPARE(rowsOf(folder).size(), 2);
    }

    // The tool never writes the catalogue: where the program has made the file's order, the
    // rows another program wrote since are read beside its entries; where it never has, the
    // whole order is made for the tool alone.
    void listsDuplicates_data() {
        QTest::addColumn<bool>("orderMade");
        QTest::addColumn<bool>("rowsPlaced");
        QTest::newRow("order never made") << false << false;
        QTest::newRow("rows written elsewhere") << true << false;
        QTest::newRow("rows placed") << true << true;
    }

    void listsDuplicates() {
        QFETCH(bool, orderMade);
        QFETCH(bool, rowsPlaced);
        ProgramFolder folder;
        // On an empty catalogue first, which also checks that the command makes no order table:
        // the next step decides whether there is one.
        QVERIFY(tool(folder, {"duplicates"}).out.contains("No two records"));
        if (orderMade)
            Database(folder.catalogue(), CatalogueTable::shape());
        // Inserted past the program. When the order exists already these rows are not yet in it,
        // and when it does not, there is nothing but the rows.
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('ABBA', 'Arrival', 'Rock', 1, 0, 0),"
                       "('Björk', 'Debut', 'Rock', 1, 0, 0), ('abba', 'ARRIVAL', 'Pop', 0, 1, 1),"
                       "('Björk', 'Post', 'Rock', 1, 0, 0), ('ABBA', 'arrival', NULL, 0, 0, 0),"
                       "('Björk', 'Debut', 'Jazz', 0, 0, 1)");
        // Opening for writing places the new rows in the order. The unnamed Database is closed
        // again at the end of its own statement, so it is not open while the tool reads.
        if (rowsPlaced)
            Database(folder.catalogue(), CatalogueTable::shape());
        const Outcome outcome = tool(folder, {"duplicates"});
        QCOMPARE(outcome.status, 0);
        // The same text in all three cases. Groups come in the window's order, a group is headed
        // by the names of its first record, and its records keep the order in which they were
        // stored. "Post" has no second record and is not listed.
        QCOMPARE(outcome.out, QStringLiteral("ABBA - Arrival: 3 records\n"
                                             "    Rock, CD\n"
                                             "    Pop, LP + Cassette\n"
                                             "    no category, no medium\n"
                                             "Björk - Debut: 2 records\n"
                                             "    Rock, CD\n"
                                             "    Jazz, Cassette\n"
                                             "2 groups, 5 records.\n"));
    }

    // Groups that run over a page boundary stay one group.
    void listsDuplicatesAcrossPages() {
        ProgramFolder folder;
        // i / 3 is an integer division. A0 gets i = 1 and 2, each of A1 to A2999 gets three
        // records, and A3000 gets i = 9000 alone, which is no group: 3000 groups with 2 + 2999 * 3
        // = 8999 records.
        folder.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "9000) INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT "
                       "'A' || (i / 3), 'T', 'Rock', 1, 0, 0 FROM n");
        const Outcome outcome = tool(folder, {"duplicates"});
        QVERIFY(outcome.out.endsWith("3000 groups, 8999 records.\n"));
        // A group cut in two at a page boundary would be listed as two, or lose a record; the
        // total above and this single group both guard against that.
        QVERIFY(outcome.out.contains("A1365 - T: 3 records\n"));
    }

    // Artists count as the window orders them: "Björk" and "BJÖRK" are one.
    void countsStats() {
        ProgramFolder folder;
        // Chosen so that each line of the summary has its own number: "rock" in lower case, a
        // category outside the ten, one that is NULL, a record with no medium and three with all
        // of them.
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('ABBA', 'Arrival', 'rock', 1, 0, 0),"
                       "('abba', 'Waterloo', 'Rock', 1, 1, 0), ('Miles Davis', 'Kind', 'Jazz', 0, "
                       "1, 0), ('X', 'Y', 'Metal', 1, 1, 1), ('Z', 'W', NULL, 0, 0, 0),"
                       "('Q', 'R', 'Other', 0, 0, 1), ('Björk', 'Debut', 'Electronic', 1, 1, 1), "
                       "('BJÖRK', 'Post', 'Electronic', 1, 1, 1)");
        const Outcome outcome = tool(folder, {"stats"});
        QCOMPARE(outcome.status, 0);
        // "Other" is 3: the record stored as "Other", the one with "Metal" and the one without a
        // category, the last two also named on lines of their own. A category without records is
        // still listed. The line break after each number keeps 2 from matching the start of 20.
        for (const char* line :
             {"Records: 8\n", "Artists: 6\n", "  Rock: 2\n", "  Jazz: 1\n", "  Electronic: 2\n",
              "  Blues: 0\n", "  Other: 3\n", "    of which shown as Other: \"Metal\": 1\n",
              "    of which shown as Other: no category: 1\n", "  CD: 5\n", "  LP: 5\n",
              "  Cassette: 4\n", "  CD + LP + Cassette: 3\n", "  CD + LP: 1\n", "  CD only: 1\n",
              "  LP only: 1\n", "  Cassette only: 1\n", "  no medium: 1\n"})
            QVERIFY2(outcome.out.contains(QString::fromUtf8(line)), line);
    }

    // Letter case and accents ignored, artist or title, in the window's order.
    void searchesArtistsAndTitles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table");
        // The text has no accent and both spellings in the catalogue have one. The column widths
        // follow the longest value, so the whole table is compared, blanks included.
        QTest::newRow("without the accent") << "bjork"
                                            << "Artist  Title  Category  Media\n"
                                               "Björk   Debut  Rock      CD\n"
                                               "BJÖRK   Post   Jazz      LP + Cassette\n";
        // The text may be in the title and inside a word. A category that is NULL leaves its
        // column blank, and a record without media says "no medium".
        QTest::newRow("in a title, inside a word")
            << "BLUE"
            << "Artist       Title          Category  Media\n"
               "Miles Davis  Kind of Blue   Jazz      CD + LP\n"
               "Zed          Bluesbreakers            no medium\n";
        QTest::newRow("accent in the text") << "rós"
                                            << "Artist     Title  Category  Media\n"
                                               "Sigur Ros  ( )    Rock      no medium\n";
        // Finding nothing is no error: the status is 0 and the heading is printed alone.
        QTest::newRow("nothing") << "Zappa"
                                 << "Artist  Title  Category  Media\n";
        const QString bjorn = "Artist         Title        Category  Media\n"
                              "Bjørn Eidsvåg  Ægir Straße  Blues     CD\n";
        // The stroke through the o is not an accent that Unicode can split off the letter, so it
        // needs a rule of its own; so do the sharp s, the ligature and the eth in the rows below.
        QTest::newRow("a letter with a stroke") << "bjorn" << bjorn;
        QTest::newRow("sharp s as ss") << "STRASSE" << bjorn;
        QTest::newRow("ligature as two letters") << "aegir" << bjorn;
        // Unicode splits this letter into the plain i and a mark, so dropping all marks would make
        // the two equal. The first row finds the word spelled with the short i, the second must
        // not find it with the plain one.
        QTest::newRow("short i, a letter of its own") << "ЧАЙК"
                                                      << "Artist      Title   Category  Media\n"
                                                         "Чайковский  Лебедь  Other     Cassette\n";
        QTest::newRow("short i is no i") << "чаик"
                                         << "Artist  Title  Category  Media\n";
        QTest::newRow("eth as d") << "gudmund"
                                  << "Artist             Title  Category  Media\n"
                                     "Jónsi Guðmundsson  Go     Rock      LP\n";
    }

    void searchesArtistsAndTitles() {
        QFETCH(QString, text);
        QFETCH(QString, table);
        ProgramFolder folder;
        folder.execute(
            "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
            "('Zed', 'Bluesbreakers', NULL, 0, 0, 0), ('BJÖRK', 'Post', 'Jazz', 0, 1, "
            "1), ('Sigur Ros', '( )', 'Rock', 0, 0, 0), ('Miles Davis', 'Kind of "
            "Blue', 'Jazz', 1, 1, 0), ('Björk', 'Debut', 'Rock', 1, 0, 0), ('Bjørn Eidsvåg', "
            "'Ægir Straße', 'Blues', 1, 0, 0), ('Jónsi Guðmundsson', 'Go', 'Rock', 0, "
            "1, 0), ('Чайковский', 'Лебедь', 'Other', 0, 0, 1)");
        const Outcome outcome = tool(folder, {"search", text});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out, table);
        // The count goes to standard error, so standard output holds the table and nothing else.
        QVERIFY(outcome.err.contains(QStringLiteral(" found.\n")));
    }

    // The rows are read a span of rowids at a time: rows on either side of a span's edge, far
    // apart and at both ends of the rowids are all found, in the window's order.
    void searchFindsRowsAcrossTheFile() {
        ProgramFolder folder;
        // The lowest and the highest rowid there are, one far from both at 2 to the power of 62,
        // and three neighbours at 65536 to 65538. Stepping from span to span must not overflow at
        // either end, nor read through the empty stretches row by row.
        folder.execute(
            "INSERT INTO Audio (rowid, Artist, Title, Category, CD, LP, Cassette) VALUES "
            "(-9223372036854775808, 'Blue C', 'z', 'Rock', 0, 0, 0), (65536, 'Blue "
            "A', 'z', 'Rock', 0, 0, 0), (65537, 'blue b', 'x', 'Rock', 0, 0, 0), "
            "(65538, 'Red', 'z', 'Rock', 0, 0, 0), (4611686018427387904, 'BLUE D', "
            "'z', 'Rock', 0, 0, 0), (9223372036854775807, 'Blue B', 'y', 'Rock', 0, 0, "
            "0)");
        const Outcome outcome = tool(folder, {"search", "--csv", "blue"});
        QCOMPARE(outcome.status, 0);
        // The order is that of artist and title, not of the rowids: "Blue C" has the lowest rowid
        // and comes fourth. The two "Blue B" differ in case only and are told apart by their
        // titles.
        QCOMPARE(outcome.out, PlainHeader + "Blue A,z,Rock,No,No,No\r\n"
                                            "blue b,x,Rock,No,No,No\r\n"
                                            "Blue B,y,Rock,No,No,No\r\n"
                                            "Blue C,z,Rock,No,No,No\r\n"
                                            "BLUE D,z,Rock,No,No,No\r\n");
    }

    // However small the reads, each match comes once, in the window's order: spans of rowids
    // and pages of entries that end at the last row and after it.
    void searchReadsInPieces_data() {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<int>("page");
        // The catalogue below has eight entries. Pages of 3 end with one that is not full, pages
        // of 4 end exactly at the last entry, and pages of 1 take each entry by itself.
        QTest::newRow("a row a read") << qint64(1) << 1;
        QTest::newRow("pages that end after the last entry") << qint64(2) << 3;
        QTest::newRow("pages that end at the last entry") << qint64(5) << 4;
    }

    void searchReadsInPieces() {
        QFETCH(qint64, span);
        QFETCH(int, page);
        ProgramFolder folder;
        // Eight rows, six of them matches. The gaps between rowids 3 and 10 and between 12 and 40
        // leave whole spans empty, which must not be taken for the end of the table.
        folder.execute(
            "INSERT INTO Audio (rowid, Artist, Title, Category, CD, LP, Cassette) VALUES "
            "(1, 'Blue F', 'z', 'Rock', 0, 0, 0), (2, 'Red', 'z', 'Rock', 0, 0, 0), "
            "(3, 'blue a', 'x', 'Rock', 0, 0, 0), (10, 'BLUE C', 'z', 'Rock', 0, 0, 0), "
            "(11, 'Blue B', 'z', 'Rock', 0, 0, 0), (12, 'Blue A', 'y', 'Rock', 0, 0, 0), "
            "(40, 'Grey', 'z', 'Rock', 0, 0, 0), (41, 'Blue E', 'z', 'Rock', 0, 0, 0)");
        // Read-only, as a search needs to change nothing. The search is called directly here
        // because the command line offers no way to set the sizes of its reads.
        Database database(folder.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
        TextMatch match(QStringLiteral("blue"));
        QStringList found;
        for (const CatalogueRecord& record : CatalogueSearch(database, match, {span, page}).found())
            found << record.artist + u'/' + record.title;
        QCOMPARE(found, QStringList({"blue a/x", "Blue A/y", "Blue B/z", "BLUE C/z", "Blue E/z",
                                     "Blue F/z"}));
    }

    void searchWritesCsvThatImports() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('BJÖRK', 'Post', 'Jazz', 0, 1, 1), ('Björk', 'Debut', 'Rock', 1, 0, 0), "
                       "('ABBA', 'Arrival', 'Rock', 1, 0, 0)");
        const Outcome outcome = tool(folder, {"search", "--csv", "Bjork"});
        QCOMPARE(outcome.out, PlainHeader + "Björk,Debut,Rock,Yes,No,No\r\n"
                                            "BJÖRK,Post,Jazz,No,Yes,Yes\r\n");
        // The exact text: the count is all that is said, and it stays out of the CSV on standard
        // output.
        QCOMPARE(outcome.err, QStringLiteral("2 records found.\n"));
        ProgramFolder other;
        // The output is fed back as standard input, so a search can be piped into the import of
        // another catalogue.
        QCOMPARE(tool(other, {"import", "-"}, outcome.out.toUtf8()).status, 0);
        QCOMPARE(rowsOf(other).size(), 2);
    }

    // A folder the program and the tool open as they find it; a second init keeps every file.
    void initMakesAProgramFolder() {
        ProgramFolder folder;
        // Two levels below the test's folder, so init has to make the folder above as well.
        const QString made = folder.file("new/korvanel");
        const Outcome first = tool(folder, {"init", made});
        QCOMPARE(first.status, 0);
        // Three lines of "Made" now and three of "Kept" on the second run, so both runs account
        // for the same things.
        QCOMPARE(first.err.count(QStringLiteral("Made: ")), 3);
        for (const char* name : {"KORVANEL.INI", "korvanel.rpt"}) {
            // The two files must be byte for byte those that are delivered with the program.
            QFile delivered(QStringLiteral(KORVANEL_DIST_DIR "/") + QLatin1String(name));
            QFile copy(made + u'/' + QLatin1String(name));
            QVERIFY(delivered.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), delivered.readAll());
        }
        // Opened for writing and closed again at once, as the main program would at its first
        // start. It must succeed and, as checked below, leave a catalogue without rows.
        Database(made + QStringLiteral("/korvanel.mdb"), CatalogueTable::shape());
        QFile ini(made + QStringLiteral("/KORVANEL.INI"));
        QVERIFY(ini.open(QIODevice::Append));
        // A change by the user, which the second init must not replace with the delivered file.
        ini.write("; mine\n");
        ini.close();
        const QList<QStringList> none;
        QCOMPARE(CatalogueRows::read(made + QStringLiteral("/korvanel.mdb"), AsWritten), none);

        const Outcome again = tool(folder, {"init", made});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.err.count(QStringLiteral("Kept: ")), 3);
        // The same QFile is opened again, now for reading; the line at its end shows that the file
        // was kept and not made anew.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().endsWith("; mine\n"));
    }

    // Collections Tellico itself wrote, zipped and as plain XML: several artists joined as
    // Tellico shows them, the first genre that names a category ("Hip Hop" does not, "Rock"
    // does), the media Tellico names, any other medium listed.
    void importsTellicoCollections_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("zipped") << "music.tc";
        QTest::newRow("its XML") << "music.xml";
    }

    void importsTellicoCollections() {
        QFETCH(QString, file);
        ProgramFolder folder;
        // The fixtures are read where they lie in the source tree; only the catalogue is in the
        // test's folder. Both forms of the collection must give the same rows and messages.
        const Outcome outcome = tool(
            folder, {"import", "--tellico", QStringLiteral(KORVANEL_TELLICO_FIXTURES "/") + file});
        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        QCOMPARE(rowsOf(folder),
                 (QList<QStringList>{row("Björk", "Debut", "Electronic", 1, 0, 0),
                                     row("Miles Davis", "Kind of Blue", "Jazz", 0, 1, 0),
                                     row("Simon; Garfunkel", "Rock & Roll Hits", "Rock", 0, 0, 1),
                                     row("Aphex Twin", "Selected Ambient Works", "Other", 0, 0, 0),
                                     row("Nobody", "Untitled", "Hip-Hop", 0, 0, 0)}));
        // Entries are counted instead of lines. The fourth has a medium the catalogue does not
        // know, so it is added without one, and its message is the first thing in the report.
        QVERIFY2(outcome.err.startsWith("entry 4: added without a medium: the medium \"DVD\""),
                 qPrintable(outcome.err));
        QVERIFY(outcome.err.contains("Rows added: 5\n"));
    }

    // A round trip through the tool's own reader; Tellico's own reading is tellico_round_trip.
    void exportsATellicoCollection() {
        ProgramFolder folder;
        // One record is on two media and one has neither category nor medium; the artist with "; "
        // in the name must not come back changed although Tellico uses that text between several
        // artists.
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Simon; Garfunkel', 'Bookends', 'Folk', 0, 0, 1), ('Björk', 'Debut', "
                       "'Electronic', 1, 1, 0), ('Nobody', 'Untitled', NULL, 0, 0, 0)");
        const Outcome exported = tool(folder, {"export", "--tellico", folder.file("out.tc")});
        QCOMPARE(exported.status, 0);
        // The exact text, so this notice is all that is written there. It is a notice and no
        // failure: the status stays 0.
        QCOMPARE(exported.err, QStringLiteral("1 record on several media keep only the first in "
                                              "Tellico (CD, then vinyl, then cassette).\n"));
        ProgramFolder other;
        QCOMPARE(tool(other, {"import", "--tellico", folder.file("out.tc")}).status, 0);
        // The record on CD and LP comes back as a CD alone, and the category that was NULL as
        // "Other". The rows were exported sorted, so that is the order in which they are added.
        QCOMPARE(rowsOf(other),
                 (QList<QStringList>{row("Björk", "Debut", "Electronic", 1, 0, 0),
                                     row("Nobody", "Untitled", "Other", 0, 0, 0),
                                     row("Simon; Garfunkel", "Bookends", "Folk", 0, 0, 1)}));
    }

    void refusesWhatIsNoTellicoMusicCollection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Well-formed and a real Tellico file, but its collection is of another type. The message
        // names that type.
        QTest::newRow("books")
            << QByteArray("<?xml version=\"1.0\"?><tellico xmlns=\"http://periapsis.org/tellico/\" "
                          "syntaxVersion=\"11\"><collection type=\"2\" title=\"Books\"/></tellico>")
            << "it is not a music collection (Tellico type 2)";
        QTest::newRow("CSV") << QByteArray("Artist,Title\nA,B\n")
                             << "it is not a Tellico collection";
        QTest::newRow("broken XML")
            << QByteArray("<tellico><collection type=\"4\"><entry><title>A</entry>")
            << "its XML is broken at line 1";
        // Begins with the signature of a zip file, so it is taken for one, but the directory that
        // every zip ends with is absent. The literal is split because the "b" of "broken" would be
        // read into the escape \x04.
        QTest::newRow("zip without tellico.xml") << QByteArray("PK\x03\x04"
                                                               "broken",
                                                               10)
                                                 << "it has no directory";
        // A valid archive is made first and then altered in one place. PK\x01\x02 opens an entry
        // of the zip's directory and the unpacked size lies 24 bytes after it, lowest byte first,
        // so these bytes claim 4294967280 bytes for a file of ten. The size must be refused before
        // anything is allocated by it.
        QByteArray huge = ZipArchive::write(QStringLiteral("tellico.xml"), "<tellico/>");
        huge.replace(huge.indexOf("PK\x01\x02") + 24, 4, "\xF0\xFF\xFF\xFF");
        QTest::newRow("zip claiming gigabytes") << huge << "its sizes do not fit its data";
    }

    void refusesWhatIsNoTellicoMusicCollection() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        ProgramFolder folder;
        const Outcome outcome = tool(folder, {"import", "--tellico", folder.write("in.tc", bytes)});
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QVERIFY(outcome.err.contains("Nothing was imported"));
        QCOMPARE(rowsOf(folder), QList<QStringList>{});
    }

    void needsTheIniFile() {
        ProgramFolder folder;
        // The folder still has its catalogue; without the INI file the tool does not count it as a
        // program folder, even for a command that only reads.
        QFile::remove(folder.file("KORVANEL.INI"));
        const Outcome outcome = tool(folder, {"stats"});
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY(outcome.err.contains("The File KORVANEL.INI is missing or corrupted"));
    }

    // Another connection keeps committing while the backup runs: the copy is one consistent
    // state, it opens as a catalogue and holds the records it reports.
    void backsUpWhileAnotherConnectionWrites() {
        ProgramFolder folder;
        // Large enough that the copy takes some time, so that commits of the other connection fall
        // into it.
        folder.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "20000) INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) "
                       "SELECT 'Artist ' || i, 'Title', 'Rock', 1, 0, 0 "
                       "FROM n");
        // Shared with the writing thread, hence atomic: stop is set here and read there, written
        // is counted there and read here.
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        std::thread writer([&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(folder.catalogue()).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr);
            // The writer waits up to five seconds for a lock the backup may hold, instead of
            // failing at the first one.
            sqlite3_busy_timeout(db, 5000);
            while (!stop) {
                if (sqlite3_exec(db,
                                 "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) "
                                 "VALUES ('W', 'T', 'Jazz', 0, 1, 0)",
                                 nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++written;
                // A save every millisecond, far more often than anyone types records.
                QThread::msleep(1);
            }
            sqlite3_close(db);
        });
        // Twenty commits first, so the writer is surely at work when the backup starts.
        while (written < 20)
            QThread::msleep(1);
        const QString target = folder.file("copy.mdb");
        const Outcome outcome = tool(folder, {"backup", target});
        // The thread is stopped and joined before the first check. A check that fails leaves the
        // function at once, and a std::thread destroyed while still joinable would end the whole
        // test program.
        stop = true;
        writer.join();
        QVERIFY2(outcome.status == 0, qPrintable(outcome.err));
        // Takes the number after the opening bracket: from "(20021 records, checked" it gets
        // 20021. It cannot be known beforehand, only that it is above the 20000 rows there at the
        // start.
        const qint64 reported = outcome.out.section(u'(', 1).section(u' ', 0, 0).toLongLong();
        QVERIFY2(reported > 20000, qPrintable(outcome.out));
        // Opened for writing, as the main program would open a catalogue, before its rows are
        // counted. That count must be the one the tool reported, though the original has grown
        // since.
        Database copy(target, CatalogueTable::shape());
        const QList<QStringList> rows = CatalogueRows::read(target, AsWritten);
        QCOMPARE(rows.size(), reported);
        // The copy is written under a name with ".part" and gets its own name when complete, so
        // nothing of that kind may be left.
        QVERIFY(!QDir(folder.path()).entryList({"copy.mdb.part*"}).size());
    }

    // A write transaction still open in the main program is not in the copy, and does not
    // keep the backup from being taken.
    void backsUpWhileAWriteIsUncommitted() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Saved', 'One', 'Rock', 1, 0, 0)");
        Database program(folder.catalogue(), CatalogueTable::shape());
        program.BeginTransaction();
        program.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                        "('Unsaved', 'Two', 'Rock', 1, 0, 0)",
                        {});
        // The target is a folder, so the backup chooses the file name itself; the test finds it by
        // its pattern below.
        const Outcome outcome = tool(folder, {"backup", folder.path()});
        QCOMPARE(outcome.status, 0);
        // Undone only after the backup, so that the transaction was open for the whole of it.
        program.RollbackTransaction();
        const QStringList copies = QDir(folder.path()).entryList({"korvanel-backup-*.mdb"});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(CatalogueRows::read(folder.file(qPrintable(copies.first())), AsWritten),
                 (QList<QStringList>{row("Saved", "One", "Rock", 1, 0, 0)}));
        QVERIFY(outcome.out.contains("(1 records, checked"));
    }

    void backupNeverOverwrites() {
        ProgramFolder folder;
        // Holds text and is no catalogue: the tool must refuse any file that already stands there,
        // whatever it contains.
        const QString target = folder.write("taken.mdb", "precious");
        const Outcome outcome = tool(folder, {"backup", target});
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY(outcome.err.contains("already exists"));
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    // A backup or restore killed at one of its file steps, or stopped by a full disk, leaves
    // a part of its copy and the part's journal; the next run removes them, but neither the
    // part that another run still writes nor another program's file of a like name. The
    // catalogue is untouched throughout.
    void nextRunRemovesWhatAKilledRunLeft_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        // The fault is written in strace's form: the system call, what is done to the process at
        // that call, and with "when" at which of its calls. This one kills the tool at its first
        // fdatasync.
        QTest::newRow("backup, the copy's journal synced") << "backup"
                                                           << "fdatasync:signal=SIGKILL:when=1";
        QTest::newRow("backup, the copy synced") << "backup"
                                                 << "fsync:signal=SIGKILL:when=1";
        // Without "when" the fault strikes at every such call, so at the first one: the copy is
        // complete but has not got its final name.
        QTest::newRow("backup, the copy renamed") << "backup"
                                                  << "renameat2:signal=SIGKILL";
        // The third write fails as on a full disk. The process is not killed here and can still
        // react to the error.
        QTest::newRow("backup on a full disk") << "backup"
                                               << "pwrite64:error=ENOSPC:when=3";
        QTest::newRow("restore, the kept copy's journal synced")
            << "restore"
            << "fdatasync:signal=SIGKILL:when=1";
        QTest::newRow("restore, the kept copy synced") << "restore"
                                                       << "fsync:signal=SIGKILL:when=1";
    }

    void nextRunRemovesWhatAKilledRunLeft() {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        ProgramFolder folder;
        folder.addRecord("Kept", "Record", "Rock", true, false, false);
        const QString backup = folder.file("b.mdb");
        QCOMPARE(tool(folder, {"backup", backup}).status, 0);
        const QList<QStringList> before = rowsOf(folder);
        // A backup gets the folder as its target and names the file itself; a restore gets the
        // backup made above.
        const QStringList arguments = {"--folder", folder.path(), command,
                                       command == "backup" ? folder.path() : backup};
        QProcess faulty;
        // The faulty run needs a process of its own, as the signal would otherwise kill the test.
        // -f follows its threads and children, and the trace itself is thrown away.
        Strace::start(faulty, {"-f", "-o", "/dev/null", "-e", "inject=" + fault},
                      QStringList{KORVANEL_TOOL} + arguments);
        QVERIFY(faulty.waitForFinished());
        QVERIFY2(faulty.exitCode() != 0, faulty.readAllStandardError().constData());
        const QStringList left = QDir(folder.path()).entryList({"*.part-*"}, QDir::Files);
        // A killed run has no chance to tidy up, so a part must be there; otherwise the fault did
        // not strike and the rest would prove nothing. The run on a full disk lives on and may
        // remove its part itself.
        if (!fault.contains("ENOSPC"))
            QVERIFY2(!left.isEmpty(), qPrintable(left.join(u' ')));
        // After the full disk, at least, no journal may be left.
        QVERIFY2(left.filter("-journal").isEmpty() || !fault.contains("ENOSPC"),
                 qPrintable(left.join(u' ')));
        // Looks like the part of another run: the name fits the pattern and the content starts
        // with SQLite's signature. The length 27 keeps the NUL that ends the signature, 15 + 1 +
        // 11 bytes.
        const QString held =
            folder.write("other.mdb.part-Other1", QByteArray("SQLite format 3\0another run", 27));
        // The name fits too, but the content is no SQLite file, and no lock protects it: the
        // content alone must keep it from being removed.
        folder.write("film.mkv.part-Film01", "another program's download");
        QProcess holder;
        // flock holds a lock on the file for as long as the shell it starts is running, and the
        // shell waits for a line. Its "held" is printed with the lock already taken, so waiting
        // for that output is enough.
        holder.start("flock", {held, "sh", "-c", "echo held; read line"});
        QVERIFY(holder.waitForReadyRead());

        // The same command again without a fault must succeed beside the leftovers and remove
        // those of the killed run.
        QCOMPARE(tool(folder, {command, command == "backup" ? folder.path() : backup}).status, 0);
        // Just the two files that belong to others remain, in order of name.
        QCOMPARE(QDir(folder.path()).entryList({"*.part-*"}, QDir::Files),
                 (QStringList{"film.mkv.part-Film01", "other.mdb.part-Other1"}));
        QCOMPARE(rowsOf(folder), before);
        QCOMPARE(CatalogueRows::integrity(folder.catalogue()), QByteArray("ok"));
        // The line the shell waits for: it ends, and the lock goes with it.
        holder.write("\n");
        QVERIFY(holder.waitForFinished());
    }

    // Until the folder is synced after the journal's removal, a power cut brings the journal
    // back and undoes what was reported done. The tool's system calls, traced, show the sync
    // of the catalogue's folder after the last removal of its journal.
    void syncsTheFolderOnceTheJournalIsGone_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("linked");
        QTest::newRow("import") << "import" << false;
        QTest::newRow("restore") << "restore" << false;
        // The journal stands beside the file the link names, and so does the sync.
        QTest::newRow("import into a linked catalogue") << "import" << true;
        QTest::newRow("restore of a linked catalogue") << "restore" << true;
    }

    void syncsTheFolderOnceTheJournalIsGone() {
        QFETCH(QString, command);
        QFETCH(bool, linked);
        ProgramFolder folder;
        folder.addRecord("Kept", "Record", "Rock", true, false, false);
        const QString backup = folder.file("b.mdb");
        QCOMPARE(tool(folder, {"backup", backup}).status, 0);
        QString stored = folder.catalogue();
        if (linked) {
            QVERIFY(QDir(folder.path()).mkdir("elsewhere"));
            // The catalogue moves into a folder below and a symbolic link takes its old place.
            // stored then names the real file, beside which SQLite keeps the journal, and so the
            // folder that has to be synced.
            stored = folder.file("elsewhere/catalogue.mdb");
            QVERIFY(QFile::rename(folder.catalogue(), stored));
            QVERIFY(QFile::link(stored, folder.catalogue()));
        }
        const QString input =
            command == "import" ? folder.write("in.csv", plain("New,Row,Jazz,1,0,0\r\n")) : backup;
        const QString trace = folder.file("trace");
        QProcess traced;
        // -y adds the path to each file descriptor, as in fsync(5</path>), which is how the trace
        // shows which folder was synced. Only the three calls that matter are recorded.
        Strace::start(traced, {"-f", "-y", "-o", trace, "-e", "trace=unlink,fsync,fdatasync"},
                      {KORVANEL_TOOL, "--folder", folder.path(), command, input});
        QVERIFY(traced.waitForFinished());
        QCOMPARE(traced.exitCode(), 0);
        const QString calls = QString::fromUtf8(folder.bytes("trace"));
        // The last removal counts: a run may make and remove the journal several times, and a sync
        // after an earlier one does not cover the last.
        const qsizetype removed = calls.lastIndexOf("unlink(\"" + stored + "-journal\") = 0");
        QVERIFY2(removed >= 0, qPrintable(calls));
        const QString storedFolder = QFileInfo(stored).absolutePath();
        // Searched from the removal onward. If there is no such sync the search gives -1, which is
        // not greater than removed, and the check fails.
        QVERIFY2(calls.indexOf(QRegularExpression("fsync\\(\\d+<" +
                                                  QRegularExpression::escape(storedFolder) +
                                                  ">\\)\\s*= 0"),
                               removed) > removed,
                 qPrintable(calls));
        // The link must still be a link: writing through it, not replacing it by a file, keeps the
        // catalogue where its owner put it.
        QVERIFY(QFileInfo(folder.catalogue()).isSymLink() == linked);
    }

    // A catalogue in write-ahead-log mode with a committed change still only in its -wal file,
    // as another program leaves it: held open by a second connection, left by a sqlite3 shell
    // that was killed, or restored from a backup that program made in WAL mode. The backup
    // holds the change; the restore puts the backup in place or, while the log is held,
    // refuses and changes nothing; no file is left in WAL mode, and no -wal or -shm beside it.
    void backupAndRestoreTakeTheWriteAheadLogIn_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("restored");
        QTest::newRow("a second connection holds the log") << "held" << false;
        QTest::newRow("a killed sqlite3 shell left the log") << "killed" << true;
        QTest::newRow("a backup in WAL mode") << "backup in WAL mode" << true;
    }

    void backupAndRestoreTakeTheWriteAheadLogIn() {
        QFETCH(QString, state);
        QFETCH(bool, restored);
        ProgramFolder folder;
        folder.addRecord("Kept", "Record", "Rock", true, false, false);
        const QString earlier = folder.file("earlier.mdb");
        QCOMPARE(tool(folder, {"backup", earlier}).status, 0);
        const QList<QStringList> before = rowsOf(folder);
        // Switching the automatic checkpoint off keeps the changed title in the -wal file, so a
        // copy of the main file alone would have the old one.
        const char* change = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                             "UPDATE Audio SET Title = 'In the log';";
        sqlite3* held = nullptr;
        if (state == "held") {
            // This connection stays open until the restore has been tried, and with it the log.
            sqlite3_open(QFile::encodeName(folder.catalogue()).constData(), &held);
            QCOMPARE(sqlite3_exec(held, change, nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            QProcess shell;
            shell.start("sqlite3", {folder.catalogue()});
            // The output of the SELECT shows that the change is committed. The shell is then
            // killed, as an orderly end would write the log back into the catalogue and remove it.
            shell.write(QByteArray(change) + "SELECT 'changed';\n");
            QVERIFY(shell.waitForReadyRead());
            shell.kill();
            QVERIFY(shell.waitForFinished());
        }
        // The mode is stored in the file itself, so the backup stays in WAL mode after this
        // connection is closed. The catalogue has the killed shell's log in this case as well.
        if (state == "backup in WAL mode") {
            sqlite3* other = nullptr;
            sqlite3_open(QFile::encodeName(earlier).constData(), &other);
            QCOMPARE(sqlite3_exec(other, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        }
        // Makes sure there is something in the log; with an empty one the test would pass without
        // testing anything.
        QVERIFY(QFileInfo(folder.catalogue() + "-wal").size() > 0);
        const QList<QStringList> changed = rowsOf(folder);
        QCOMPARE(changed.first().at(1), "In the log");

        const QString copy = folder.file("copy.mdb");
        QCOMPARE(tool(folder, {"backup", copy}).status, 0);
        QCOMPARE(CatalogueRows::read(copy, AsWritten), changed);
        // Byte 18 of an SQLite file's header tells how it is written: 1 stands for a rollback
        // journal, 2 for WAL. The copy must be a file that needs no log beside it.
        QCOMPARE(folder.bytes("copy.mdb").at(18), '\x01');

        const Outcome restore = tool(folder, {"restore", earlier});
        // Closed only now, so that the log was held all through the restore.
        if (held)
            sqlite3_close(held);
        QCOMPARE(restore.status, restored ? 0 : int(ToolFailure::InUse));
        // Either the backup's rows or the changed ones: a refused restore must not lose the change
        // in the log, nor put back a part of the backup.
        QCOMPARE(rowsOf(folder), restored ? before : changed);
        if (!restored)
            QVERIFY2(restore.err.contains("open in write-ahead-log (WAL) mode"),
                     qPrintable(restore.err));
        QCOMPARE(CatalogueRows::integrity(folder.catalogue()), QByteArray("ok"));
        if (restored)
            QCOMPARE(folder.bytes("korvanel.mdb").at(18), '\x01');
        // What the other program keeps beside its files is its own; beside ours, nothing.
        const QStringList ours = {"copy.mdb-*", "*.part-*", restored ? "korvanel.mdb-*" : "none"};
        QCOMPARE(QDir(folder.path()).entryList(ours).join(u' '), QString());
        const QStringList kept = QDir(folder.path()).entryList({"korvanel-before-restore-*"});
        // One copy of the replaced catalogue after a restore, none after a refusal: bool as an int
        // gives 1 or 0.
        QCOMPARE(kept.size(), int(restored));
        if (restored)
            QCOMPARE(CatalogueRows::read(folder.file(kept.first()), AsWritten), changed);
    }

    void restoresABackupAndKeepsTheCatalogueItReplaces() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Old', 'Record', 'Rock', 1, 0, 0)");
        const QString backup = folder.file("b.mdb");
        QCOMPARE(tool(folder, {"backup", backup}).status, 0);
        // The catalogue now differs entirely from its backup, so each of the two files below can
        // be told by its rows.
        folder.execute("DELETE FROM Audio; INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                       "Cassette) VALUES ('New', 'One', 'Jazz', 0, 1, "
                       "0)");
        const Outcome outcome = tool(folder, {"restore", backup});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(rowsOf(folder), (QList<QStringList>{row("Old", "Record", "Rock", 1, 0, 0)}));
        const QStringList kept = QDir(folder.path()).entryList({"korvanel-before-restore-*.mdb"});
        QCOMPARE(kept.size(), 1);
        // The kept copy holds what the catalogue held just before the restore, not what the backup
        // holds.
        QCOMPARE(CatalogueRows::read(folder.file(qPrintable(kept.first())), AsWritten),
                 (QList<QStringList>{row("New", "One", "Jazz", 0, 1, 0)}));
        // The output names the copy, so that the user can find what was replaced.
        QVERIFY(outcome.out.contains(kept.first()));
    }

    // The main program holds no lock while it only shows records, so the refusal comes from
    // its open file, seen from another process.
    void restoreRefusesWhileTheMainProgramHasTheFileOpen() {
        ProgramFolder folder;
        const QString backup = folder.file("b.mdb");
        // Made while the catalogue is still empty, so a restore that went through would show as a
        // count of zero.
        QCOMPARE(tool(folder, {"backup", backup}).status, 0);
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Newer', 'Record', 'Rock', 1, 0, 0)");
        QProcess holder;
        // With sh -c the argument after the script is $0, here the catalogue's path. The shell
        // opens it for reading as descriptor 3, takes no lock on it and waits for a line.
        holder.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; read line"), folder.catalogue()});
        QVERIFY(holder.waitForStarted());
        // The shell has started but may not have opened the file yet; its entry in /proc shows
        // when it has.
        QTRY_VERIFY(QFileInfo::exists(QStringLiteral("/proc/%1/fd/3").arg(holder.processId())));
        const Outcome refused = tool(folder, {"restore", backup});
        QCOMPARE(refused.status, int(ToolFailure::InUse));
        // Named as another program, with the program it runs (sh is dash or bash).
        QVERIFY2(refused.err.contains(QRegularExpression("Another program \\(\\w+, process " +
                                                         QString::number(holder.processId()) +
                                                         "\\) has the catalogue")),
                 qPrintable(refused.err));
        QVERIFY(refused.err.contains("nothing was changed"));
        QCOMPARE(rowsOf(folder).size(), 1);
        // Refused before the first step: no copy of the catalogue was made either.
        QVERIFY(QDir(folder.path()).entryList({"korvanel-before-restore-*"}).isEmpty());
        holder.write("\n");
        QVERIFY(holder.waitForFinished());
        // Once the other process is gone the same command goes through, so it was the open file
        // alone that stood in the way.
        QCOMPARE(tool(folder, {"restore", backup}).status, 0);
        QCOMPARE(rowsOf(folder).size(), 0);
    }

    // A damaged catalogue cannot be kept in a copy, so it is not written over; once moved
    // aside, the restore creates the catalogue afresh.
    void restoreKeepsADamagedCatalogue() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Old', 'Record', 'Rock', 1, 0, 0)");
        const QString backup = folder.file("b.mdb");
        QCOMPARE(tool(folder, {"backup", backup}).status, 0);
        QFile::remove(folder.catalogue());
        // Only the first 15 bytes of an SQLite file: it can be recognised for what it was meant to
        // be, but not read.
        folder.write("korvanel.mdb", "SQLite format 3");
        const Outcome refused = tool(folder, {"restore", backup});
        QCOMPARE(refused.status, int(ToolFailure::Failed));
        QVERIFY2(refused.err.contains("move it out of the folder"), qPrintable(refused.err));
        QFile catalogue(folder.catalogue());
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        // Not a byte was changed, and the user still has the damaged file to try to save something
        // from.
        QCOMPARE(catalogue.readAll(), QByteArray("SQLite format 3"));
        QVERIFY(QFile::rename(folder.catalogue(), folder.file("damaged.mdb")));
        // With no catalogue in the folder there is nothing to keep a copy of, so the restore needs
        // only the backup.
        QCOMPARE(tool(folder, {"restore", backup}).status, 0);
        QCOMPARE(rowsOf(folder), (QList<QStringList>{row("Old", "Record", "Rock", 1, 0, 0)}));
    }

    void restoreRefusesAFileThatIsNoCatalogue() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Kept', 'Record', 'Rock', 1, 0, 0)");
        // The file to restore is examined before the catalogue is touched, so the one row is still
        // there.
        const Outcome outcome = tool(folder, {"restore", folder.write("x.mdb", "not sqlite")});
        QCOMPARE(outcome.status, int(ToolFailure::Failed));
        QVERIFY(outcome.err.contains("not a Korvanel catalogue"));
        QCOMPARE(rowsOf(folder).size(), 1);
    }

    void commandLineMistakes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Only --folder is given, which tool() adds; the command itself is absent.
        QTest::newRow("no command") << QStringList{} << "No command given";
        QTest::newRow("unknown command")
            << QStringList{"imports"} << "\"imports\" is not a command";
        QTest::newRow("unknown option")
            << QStringList{"import", "--discog", "x.csv"} << "Unknown option 'discog'";
        QTest::newRow("missing file") << QStringList{"import"} << "import takes FILE.csv";
        QTest::newRow("two files") << QStringList{"export", "a", "b"} << "export takes";
        QTest::newRow("stats takes nothing") << QStringList{"stats", "x"} << "stats takes";
        // Each of the two options is valid alone; together they name two formats for one file.
        QTest::newRow("two forms at once")
            << QStringList{"import", "--discogs", "--tellico", "x"} << "--discogs or --tellico";
        QTest::newRow("search for nothing") << QStringList{"search", " "} << "search needs a text";
        // Two combining accents with no letter under them. The search ignores accents, so nothing
        // would remain to look for, and an empty text would match every record.
        QTest::newRow("search for accents alone")
            << QStringList{"search", QString::fromUtf8("\u0301\u0308")} << "search needs a text";
    }

    void commandLineMistakes() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        ProgramFolder folder;
        const Outcome outcome = tool(folder, arguments);
        // All of them end the same way: the status Usage, a message on standard error and an empty
        // standard output, so that a redirected output file gets no stray text.
        QCOMPARE(outcome.status, int(ToolFailure::Usage));
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QCOMPARE(outcome.out, QString());
    }

    void everyCommandHasHelp_data() {
        QTest::addColumn<QString>("command");
        for (const char* command :
             {"init", "import", "export", "search", "duplicates", "stats", "backup", "restore"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void everyCommandHasHelp() {
        QFETCH(QString, command);
        ProgramFolder folder;
        // The help is an answer, not an error: it goes to standard output and the status is 0.
        const Outcome outcome = tool(folder, {command, "--help"});
        QCOMPARE(outcome.status, 0);
        QVERIFY2(outcome.out.contains("korvanel-tool [options] " + command),
                 qPrintable(outcome.out));
        QVERIFY(outcome.out.contains("--folder <DIR>"));
    }

    // The staged program: its version, its exit status and its standard output.
    void runsAsAProgram() {
        QProcess version;
        version.start(QStringLiteral(KORVANEL_TOOL), {QStringLiteral("--version")});
        QVERIFY(version.waitForFinished());
        QCOMPARE(version.exitCode(), 0);
        // The version comes from the build through KORVANEL_VERSION, so this line need not change
        // with a new version.
        QCOMPARE(version.readAllStandardOutput(),
                 QByteArray("korvanel-tool " KORVANEL_VERSION "\n"));

        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('ABBA', 'Arrival', 'Rock', 1, 0, 0)");
        QProcess exporter;
        exporter.start(QStringLiteral(KORVANEL_TOOL),
                       {QStringLiteral("--folder"), folder.path(), QStringLiteral("export"),
                        QStringLiteral("-")});
        QVERIFY(exporter.waitForFinished());
        QCOMPARE(exporter.exitCode(), 0);
        // With "-" as its target the export writes the CSV alone to standard output, without the
        // summary it prints when it writes to a file.
        QCOMPARE(exporter.readAllStandardOutput(),
                 (PlainHeader + "ABBA,Arrival,Rock,Yes,No,No\r\n").toUtf8());

        QProcess wrong;
        // No folder is given: an unknown command has to be reported as such before any folder is
        // looked for.
        wrong.start(QStringLiteral(KORVANEL_TOOL), {QStringLiteral("frobnicate")});
        QVERIFY(wrong.waitForFinished());
        QCOMPARE(wrong.exitCode(), int(ToolFailure::Usage));
        QVERIFY(wrong.readAllStandardError().contains("is not a command"));
    }

    // Ctrl+C while the import waits on its standard input: the rows so far are undone, the
    // tool says so and leaves no journal, so a read-only opening finds the catalogue at once.
    void ctrlCUndoesTheImport() {
        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('Kept', 'Record', 'Rock', 1, 0, 0)");
        QProcess import;
        import.start(QStringLiteral(KORVANEL_TOOL),
                     {QStringLiteral("--folder"), folder.path(), QStringLiteral("import"),
                      QStringLiteral("-")});
        QVERIFY(import.waitForStarted());
        // Five thousand rows are written but the channel is left open, so the import takes them in
        // and then waits for more instead of finishing.
        QByteArray rows = "Artist,Title\n";
        for (int i = 0; i < 5000; ++i)
            rows += QByteArray::number(i) + ",T\n";
        import.write(rows);
        QVERIFY(import.waitForBytesWritten());
        // The rows reach the catalogue's transaction before the import waits for more.
        QTRY_VERIFY(QFileInfo::exists(folder.catalogue() + QStringLiteral("-journal")));
        ::kill(pid_t(import.processId()), SIGINT);
        QVERIFY(import.waitForFinished());
        // A normal exit with a status of its own: the tool catches the signal and ends by itself;
        // killed by the signal, it would count as crashed and could not undo anything.
        QCOMPARE(import.exitStatus(), QProcess::NormalExit);
        QCOMPARE(import.exitCode(), int(ToolFailure::Interrupted));
        QVERIFY(import.readAllStandardError().contains("Interrupted: the import was undone"));
        // A journal left behind would have to be rolled back at the next opening, which a
        // read-only one cannot do.
        QVERIFY(!QFileInfo::exists(folder.catalogue() + QStringLiteral("-journal")));
        Database(folder.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
        QCOMPARE(rowsOf(folder), (QList<QStringList>{row("Kept", "Record", "Rock", 1, 0, 0)}));
    }

    void progressLine_data() {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        // 250000 rows in 5 seconds are 50000 a second. 16 of 64 million bytes are 25%; the other
        // 48 million take three times the 5 seconds so far, 0:15.
        QTest::newRow("whole known") << qint64(250000) << qint64(16000000) << qint64(64000000)
                                     << qint64(5000) << "250000 rows, 50000 rows/s, 25%, 0:15 left";
        // A total of 0 means that the size is not known, so the share and the time left are
        // omitted. 1024 rows in half a second make 2048 a second.
        QTest::newRow("standard input")
            << qint64(1024) << qint64(0) << qint64(0) << qint64(500) << "1024 rows, 2048 rows/s";
        // One hundredth took one second, so 99 seconds remain, written as 1:39.
        QTest::newRow("minutes left") << qint64(1000) << qint64(1000) << qint64(100000)
                                      << qint64(1000) << "1000 rows, 1000 rows/s, 1%, 1:39 left";
        // With no time gone by there is no rate to divide by, and the line gives the rows alone.
        QTest::newRow("at once") << qint64(0) << qint64(0) << qint64(10) << qint64(0) << "0 rows";
    }

    void progressLine() {
        QFETCH(qint64, rows);
        QFETCH(qint64, part);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        QCOMPARE(ProgressLine::text(rows, part, total, elapsedMs), text);
    }

    // Installed in a bin folder with no catalogue beside it, the tool works on the user's
    // folder that the program makes, says so when there is none yet, and refuses one that
    // others may write in.
    void installedToolFindsTheUsersFolder() {
        QTemporaryDir bin;
        // A path here, which hides the function tool() within this test: all runs below are of the
        // copied program, whose own place on disk decides which folder it works on.
        const QString tool = bin.filePath(QStringLiteral("korvanel-tool"));
        QVERIFY(QFile::copy(QStringLiteral(KORVANEL_TOOL), tool));
        QTemporaryDir dataHome;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the user's data folder at an empty temporary one, so the test neither finds nor
        // touches a real catalogue of whoever runs it.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        // Runs the same command three times under the changed environment, without --folder, while
        // the folder it should find is put in place and altered between the runs.
        auto stats = [&] {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(tool, {QStringLiteral("stats")});
            process.waitForFinished();
            return std::pair{process.exitCode(), process.readAllStandardError()};
        };
        // There is no korvanel folder in the data folder yet. The message must tell the user what
        // to do, not merely that a file was not found.
        const auto [missingCode, missingError] = stats();
        QCOMPARE(missingCode, int(ToolFailure::Failed));
        QVERIFY2(missingError.contains("start korvanel once"), missingError.constData());

        ProgramFolder folder;
        folder.execute("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "('ABBA', 'Arrival', 'Rock', 1, 0, 0)");
        // The whole program folder is moved to the place where the tool looks, under the name
        // korvanel.
        QVERIFY(QFile::rename(folder.path(), dataHome.filePath(QStringLiteral("korvanel"))));
        QCOMPARE(stats().first, 0);
        // The owner keeps all rights and everyone else gains the right to write, which is enough
        // for a refusal though nothing in the folder has changed.
        QVERIFY(QFile::setPermissions(dataHome.filePath(QStringLiteral("korvanel")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::WriteOther | QFile::ExeOther));
        const auto [openCode, openError] = stats();
        QCOMPARE(openCode, int(ToolFailure::Failed));
        QVERIFY2(openError.contains("Others may write"), openError.constData());
        // Moved back, so that the folder is at its own path again when the ProgramFolder object
        // goes out of scope.
        QVERIFY(QFile::rename(dataHome.filePath(QStringLiteral("korvanel")), folder.path()));
    }
};

// Makes an application object without a graphical part; the tests start processes and wait for
// them, but show no windows.
QTEST_GUILESS_MAIN(TestTool)
#include "test_tool.moc"
