// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/database/SqlStatement.h"
#include "platform/system/Clock.h"
#include "records/CatalogueTable.h"
#include "reporting/engine/FormulaError.h"
#include "reporting/engine/ReportControl.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportOutput.h"
#include "reporting/engine/ReportPageCount.h"
#include "reporting/engine/ReportRun.h"
#include "reporting/engine/ReportTemplate.h"
#include "support/AudioFormulaFields.h"
#include "support/OpenDescriptors.h"
#include "support/ProgramFolder.h"
#include "support/SelectionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Reads a file from the distribution folder, whose path the build passes in as KORVANEL_DIST_DIR.
// A file that cannot be opened yields an empty string rather than an error, so a test that goes on
// to edit the text checks first that it holds what it expects.
QString deliveredFile(const char* name) {
    QFile file(QStringLiteral(KORVANEL_DIST_DIR "/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A record written as another program would, its category possibly NULL.
void addRow(const ProgramFolder& folder, const QString& artist, const QString& title,
            const QVariant& category, bool cd = true, bool lp = false, bool cassette = false) {
    // The row goes in through the plain sqlite3 interface, so none of the program's own Database
    // code has a part in writing it.
    sqlite3* db = nullptr;
    sqlite3_open(folder.catalogue().toUtf8().constData(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                       "(?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    // An invalid category turns into empty bytes here, the same as an empty one. The difference
    // between the two is kept by the isValid test further down, not by these bytes.
    const QByteArray a = artist.toUtf8(), t = title.toUtf8(), c = category.toString().toUtf8();
    sqlite3_bind_text(insert, 1, a.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, t.constData(), -1, SQLITE_TRANSIENT);
    // A parameter that is never bound counts as NULL in SQLite. An invalid QVariant therefore
    // stores NULL, while an empty string is bound and stored as a text of length zero.
    if (category.isValid())
        sqlite3_bind_text(insert, 3, c.constData(), -1, SQLITE_TRANSIENT);
    // The three flags are stored as the integers 0 and 1, which is what a condition such as
    // "Audio.CD = True" is compared with.
    sqlite3_bind_int(insert, 4, cd);
    sqlite3_bind_int(insert, 5, lp);
    sqlite3_bind_int(insert, 6, cassette);
    QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The records the record list shows for the condition, in its order.
QStringList listed(const ProgramFolder& folder, const QString& where) {
    // Opens a connection of its own, which closes when the function returns, and reads the table
    // through RecordSet. The expected rows thus come from the record list's path and not from the
    // report engine under test.
    Database database(folder.catalogue(), CatalogueTable::shape());
    // The "%1" stands directly before ORDER BY, so the condition has to bring its own trailing
    // space. With "Audio.CD = True" the text becomes "WHERE Audio.CD = True ORDER BY ..."; without
    // a condition "%1" vanishes and no stray WHERE is left.
    RecordSet set(
        database,
        SelectionText::of(
            QStringLiteral("SELECT * FROM Audio %1ORDER BY Audio.Artist, "
                           "Audio.Title")
                .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where + u' ')));
    QStringList rows;
    // Builds the same "artist|title" form that listingTemplate prints, so that the two lists can
    // be compared directly. A selection without records gives an empty list.
    for (; !set.AtEnd(); set.MoveToNext())
        rows << set.FieldValue(QStringLiteral("Artist")).toString() + u'|' +
                    set.FieldValue(QStringLiteral("Title")).toString();
    return rows;
}

// Replaces the folder's report template.
void writeTemplate(const ProgramFolder& folder, const QString& text) {
    // The name is fixed, so a test that uses this must also point its report at korvanel.rpt in
    // the same folder.
    folder.write(QStringLiteral("korvanel.rpt"), text.toUtf8());
}

// A detail line per record, "artist|title", and nothing else, to read the selection back.
const QString listingTemplate =
    QStringLiteral("[report]\nsort = Artist, Title\n[detail]\nrow height 5\n"
                   "text 0 : {Artist}|{Title}\n");

// Small pages with every band, for many page breaks over few records; the report options are
// the test's.
QString bandedTemplate(const QString& options) {
    // Group bands are added only when the options name a group field, because the parser refuses a
    // group header without one. The search is for "group =", which the option "repeat group header
    // = yes" does not contain, so that option alone would not bring the bands in.
    const QString groupBands =
        options.contains(QStringLiteral("group ="))
            ? QStringLiteral("[group header]\nrow height 45\n  text 0 : {Artist} {Category} "
                             "{Continued}\n[group footer]\nrow height 7\n  text 0 : "
                             "{GroupCount}\n")
            : QString();
    // The group header is 45 mm high against 6 mm for a record, so one header takes the room of
    // more than seven records and groups often meet the foot of a page. Both group bands are
    // inserted ahead of [detail], which the parser accepts: the bands need not stand in the order
    // in which they print.
    return QStringLiteral("[report]\npaper = A5\n%1\n"
                          "[page header]\nrow height 10\n  text 0 : Page {PageNumber}\n%2"
                          "[detail]\nrow height 6\n  text 0 : {Artist}|{Title}|{Category}\n"
                          "[report footer]\nrow height 20\n  text 0 : {RecordCount}\n"
                          "[page footer]\nrow height 8\n  text 0 : end\n")
        .arg(options, groupBands);
}

// Groups of many sizes, categories in several cases, empty and absent.
void addVariedRecords(const ProgramFolder& folder) {
    // Puts in 486 records for 40 values of the outer counter, each value giving between 1 and 23
    // records. One transaction around the loop spares a commit for every row.
    Database database(folder.catalogue(), CatalogueTable::shape());
    database.BeginTransaction();
    SqlStatement insert(database.handle(),
                        QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                       "Cassette) VALUES (?, ?, ?, ?, ?, ?)"),
                        QStringLiteral("seed"));
    // The six values are dealt out by n % 6, so they mix within an artist. CD is set when n is
    // odd, and 2 divides 6, so CD goes with the second, fourth and sixth value and never with
    // "Rock", NULL or "Jazz". A selection by both fields has to reckon with that.
    const QVariant categories[] = {"Rock", "rock", QVariant(), "", "Jazz", "ROCK"};
    int n = 0;
    for (int artist = 0; artist < 40; ++artist) {
        for (int record = 0; record < (artist * 7) % 23 + 1; ++record, ++n) {
            // Two neighbouring values share a number, and multiples of three are written in lower
            // case. Values 2 and 3 give "Artist 01" and "artist 01", which differ in case alone; 4
            // and 5 both give "Artist 02", whose 6 and 13 records make one artist of 19. Titles
            // repeat after 17 records, which leaves ties for the sort.
            insert.bindAll({QStringLiteral("%1 %2")
                                .arg(artist % 3 == 0 ? "artist" : "Artist")
                                .arg(artist / 2, 2, 10, QChar(u'0')),
                            QStringLiteral("Title %1").arg(n % 17), categories[n % 6], n % 2 == 1,
                            n % 3 == 0, n % 5 == 0});
            insert.step();
            // A stepped statement has to be reset before it can take new values, so the one
            // prepared insert serves the whole loop.
            insert.reset();
        }
    }
    database.CommitTransaction();
}

// Keeps one list per page, so a comparison also fails when the same texts break onto pages at
// different places.
QList<QStringList> pageTexts(const std::vector<ReportPage>& pages) {
    QList<QStringList> all;
    for (const ReportPage& page : pages) {
        QStringList texts;
        for (const ReportPage::Text& text : page.texts)
            texts << text.text;
        all << texts;
    }
    return all;
}

// Joins the texts of the pages into one list and so ignores where the pages break. The result
// holds just the records when the template prints nothing but a detail line, as listingTemplate
// does.
QStringList detailTexts(const std::vector<ReportPage>& pages) {
    QStringList texts;
    for (const ReportPage& page : pages) {
        for (const ReportPage::Text& text : page.texts)
            texts << text.text;
    }
    return texts;
}

// Keeps what the report control sent where.
class RecordingOutput : public ReportOutput {
public:
    // Runs the report before returning, so a test can look at the pages as soon as setAction is
    // back. Pages from an earlier report are dropped first.
    void preview(std::shared_ptr<const ReportEngine> report, const QString& windowTitle,
                 const QRect& placement) override {
        previews << windowTitle;
        this->placement = placement;
        pages.clear();
        // The page reaches the callback as a const reference, so it is copied into the list to
        // outlast the call.
        report->run([this](const ReportPage& page) { pages.push_back(page); });
    }

    // The report is run once whatever the number of copies, which is noted and not acted on. The
    // pages recorded are therefore those of a single copy.
    void print(const ReportEngine& report, int copies) override {
        printedCopies << copies;
        pages.clear();
        report.run([this](const ReportPage& page) { pages.push_back(page); });
    }

    // Both lists grow by one entry per call, so an empty list proves that the control never
    // reached that output.
    QStringList previews;
    QList<int> printedCopies;
    QRect placement;
    std::vector<ReportPage> pages;
};

// Keeps the report for a window to run later, as a preview does that lays out its pages when
// they are shown; or fails as a window may.
class KeepingOutput : public ReportOutput {
public:
    // RunsAtOnce lays the report out inside preview, RunsLater merely keeps it, and Fails keeps it
    // and then throws. In each case the report can be run afterwards through runKept.
    enum Behaviour { RunsAtOnce, RunsLater, Fails };
    explicit KeepingOutput(Behaviour behaviour)
        : m_behaviour(behaviour) {}

    void preview(std::shared_ptr<const ReportEngine> report, const QString&,
                 const QRect&) override {
        // Kept before anything can throw, so that a test can still run the report after the
        // failing preview.
        kept = report;
        if (m_behaviour == RunsAtOnce)
            runKept();
        if (m_behaviour == Fails)
            throw ReportError(QStringLiteral("no window"));
    }
    // Does nothing, since the test with this class leaves the destination at its initial value,
    // the window.
    void print(const ReportEngine&, int) override {}

    // Clears the pages first because with RunsAtOnce this is called a second time. Without that,
    // the records of both runs would stand in the list.
    void runKept() {
        pages.clear();
        kept->run([this](const ReportPage& page) { pages.push_back(page); });
    }

    // Shared ownership keeps the engine alive after the control's action has returned, which a
    // later run depends on.
    std::shared_ptr<const ReportEngine> kept;
    std::vector<ReportPage> pages;

private:
    Behaviour m_behaviour;
};

} // namespace

// The tests go in at three levels: ReportTemplate alone for the layout text, ReportEngine and
// ReportRun for selection and paging, and ReportControl with a recording output for the whole path
// from settings to pages. Tests that run a report create their own ProgramFolder, so no records
// pass from one to another. Qt Test calls a slot once for each row that the slot of the same name
// ending in _data sets up.
class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // No setter is called before the checks, so these are the values a report has when the program
    // sets nothing. Destination 0 is the window.
    void controlStartsWithItsStoredSettings() {
        RecordingOutput output;
        const ReportControl report1(output);
        QCOMPARE(report1.ReportFileName(), QStringLiteral("korvanel.rpt"));
        QCOMPARE(report1.Destination(), 0);
        QCOMPARE(report1.CopiesToPrinter(), 1);
        QCOMPARE(report1.SelectionFormula(), QString());
        QCOMPARE(report1.WindowTitle(), QStringLiteral("Korvanel Report"));
        QCOMPARE(report1.previewPlacement(), QRect(15, 50, 600, 300));
    }

    // The report holds exactly the records the record list shows for the same condition, in
    // the same order, whatever the letter case, the accents and the empty categories.
    void selectsAsTheRecordList_data() {
        // Each row holds one condition twice, as a selection formula and as the SQL condition for
        // listed. The two must be changed together, or the test compares different selections.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("where");
        QTest::newRow("all") << ""
                             << "";
        // The range takes the name itself and continuations that sort before Z. When letter case
        // is ignored, ABBAZABBA falls outside, since it is the upper bound "abbaZ" with more
        // letters after it.
        QTest::newRow("current artist abba")
            << "{Audio.Artist} >= 'abba' AND {Audio.Artist} < 'abbaZ'"
            << "Audio.Artist >= 'abba' AND Audio.Artist < 'abbaZ'";
        QTest::newRow("empty current artist") << "{Audio.Artist} >= '' AND {Audio.Artist} < 'Z'"
                                              << "Audio.Artist >= '' AND Audio.Artist < 'Z'";
        // A doubled apostrophe inside quotes stands for one, so the lower bound is the name Bands'
        // and the upper one is Bands'Z. "Bands' Other" lies between them because a space sorts
        // before Z.
        QTest::newRow("artist with apostrophe")
            << "{Audio.Artist} >= 'Bands''' AND {Audio.Artist} < 'Bands''Z'"
            << "Audio.Artist >= 'Bands''' AND Audio.Artist < 'Bands''Z'";
        QTest::newRow("starting artist") << "{Audio.Artist} >= 'm'"
                                         << "Audio.Artist >= 'm'";
        QTest::newRow("category") << "{Audio.Category} = 'rock'"
                                  << "Audio.Category = 'rock'";
        // The records without a category are the hard case. In SQL a comparison of NULL with <> is
        // not true, so a plain condition leaves them out, and the report must treat them just as
        // the list does.
        QTest::newRow("other category")
            << "{Audio.Category} <> 'Rock' AND {Audio.Category} <> 'Jazz'"
            << "Audio.Category <> 'Rock' AND Audio.Category <> 'Jazz'";
        // Two records are both CD and LP, Waterloo and the one by Bands', while others have just
        // one of the two, so neither half of the condition can be dropped unnoticed.
        QTest::newRow("media") << "{Audio.CD} = True AND {Audio.LP} = True"
                               << "Audio.CD = True AND Audio.LP = True";
    }

    void selectsAsTheRecordList() {
        QFETCH(QString, formula);
        QFETCH(QString, where);
        ProgramFolder folder;
        // The records pair names that differ only in case, names that begin alike, categories in
        // several spellings and two that are NULL. They are not added in sorted order, so the
        // result cannot match by the order of insertion.
        addRow(folder, "ABBA", "Waterloo", "Pop", true, true);
        addRow(folder, "abba", "Arrival", "pop");
        addRow(folder, "ABBAZABBA", "Beyond", "Rock", false, true);
        addRow(folder, "Abbey", "Road", "ROCK");
        addRow(folder, "Bands'", "Apostrophe", QVariant(), true, true, true);
        addRow(folder, "Bands' Other", "Second", "Jazz");
        addRow(folder, "Miles Davis", "Kind of Blue", "Jazz", false, true);
        addRow(folder, "zappa", "Hot Rats", QVariant());
        addRow(folder, "Zappa", "Apostrophe (')", "Rock");
        addRow(folder, QString::fromUtf8("Ärzte"), "Jazz ist anders", "Punk");
        // In ASCII the underscore lies after the capitals and before the small letters. Its place
        // in the list therefore shows whether letters are folded to upper or to lower case for
        // sorting.
        addRow(folder, "_Underscore", "Sorts after Z", "Punk");
        addRow(folder, "", "No artist", "Other");
        writeTemplate(folder, listingTemplate);

        RecordingOutput output;
        ReportControl report1(output);
        report1.setReportFileName(folder.file("korvanel.rpt"));
        report1.setDataFiles(0, folder.catalogue());
        report1.setSelectionFormula(formula);
        // Setting the action is what runs the report, so the file names and the formula have to be
        // set before it.
        report1.setAction(ReportControl::RunReport);

        QCOMPARE(output.previews, QStringList{"Korvanel Report"});
        const QStringList expected = listed(folder, where);
        // Guards the comparison below: two empty lists would be equal and prove nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(detailTexts(output.pages), expected);
    }

    void printerGetsTheCopies() {
        ProgramFolder folder;
        addRow(folder, "ABBA", "Waterloo", "Pop");
        RecordingOutput output;
        ReportControl report1(output);
        // Both files are named in capitals here, unlike in the other tests, and must still be
        // found.
        report1.setReportFileName(folder.file("KORVANEL.RPT"));
        report1.setDataFiles(0, folder.file("KORVANEL.MDB"));
        report1.setDestination(ReportControl::ToPrinter);
        report1.setCopiesToPrinter(1);
        report1.setAction(ReportControl::RunReport);
        QCOMPARE(output.printedCopies, QList<int>{1});
        QVERIFY(output.previews.isEmpty());
        // One record fits on one page. RecordingOutput clears its list for each report, so this is
        // the page count of the last one.
        QCOMPARE(output.pages.size(), size_t(1));
    }

    // The connection that read the fields is handed to the first run for the window, and
    // closed by the time Action returns whether the window ran the report, kept it for later
    // or failed; a later run opens the catalogue again.
    void actionLeavesTheCatalogueClosed_data() {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("runs at once") << int(KeepingOutput::RunsAtOnce);
        QTest::newRow("runs later") << int(KeepingOutput::RunsLater);
        QTest::newRow("fails") << int(KeepingOutput::Fails);
    }

    void actionLeavesTheCatalogueClosed() {
        // The behaviour travels through the test table as an int and is turned back into the
        // enumeration when the output is made.
        QFETCH(int, behaviour);
        ProgramFolder folder;
        addRow(folder, "ABBA", "Waterloo", "Pop");
        writeTemplate(folder, listingTemplate);
        KeepingOutput output{KeepingOutput::Behaviour(behaviour)};
        ReportControl report1(output);
        report1.setReportFileName(folder.file("korvanel.rpt"));
        report1.setDataFiles(0, folder.catalogue());
        try {
            report1.setAction(ReportControl::RunReport);
            // Reached only when setAction did not throw, which is wrong for the failing window.
            // That way the test also proves that the control passes the window's error on to its
            // caller.
            QVERIFY(behaviour != KeepingOutput::Fails);
        } catch (const ReportError& error) {
            // Checks the text as well, so a ReportError from another cause, such as a template
            // that cannot be read, does not pass for the expected one.
            QCOMPARE(error.description(), QStringLiteral("no window"));
        }
        // Asks for open descriptors on the catalogue file itself, while the control and the kept
        // engine are both still alive. The connection has to be closed by then and not just by
        // their destruction.
        QCOMPARE(OpenDescriptors::on(folder.catalogue()), 0);
        // Runs the report after the action is over, in the RunsAtOnce case for the second time. It
        // has to open the catalogue anew and, by the check that follows, close it again.
        output.runKept();
        QCOMPARE(detailTexts(output.pages), QStringList{"ABBA|Waterloo"});
        QCOMPARE(OpenDescriptors::on(folder.catalogue()), 0);
    }

    // A template changed between two reports is read again, even with its length unchanged
    // and within the same instant.
    void changedTemplateIsReadAgain() {
        ProgramFolder folder;
        QString text = deliveredFile("korvanel.rpt");
        // If the delivered template lost this title, the replacement below would change nothing.
        // The check makes that plain at once.
        QVERIFY(text.contains(QStringLiteral("title = Korvanel Catalogue")));
        // Both titles have 15 characters, so the two files have the same length and only their
        // contents tell them apart.
        for (const QString& title :
             {QStringLiteral("First Catalogue"), QStringLiteral("Other Catalogue")}) {
            writeTemplate(folder,
                          QString(text).replace(QStringLiteral("Korvanel Catalogue"), title));
            // A new engine is made in each pass, so a template remembered from the first one would
            // show up as the wrong title in the second.
            const ReportEngine report(folder.file("korvanel.rpt"), folder.catalogue(), QString());
            QCOMPARE(report.layout().title(), title);
        }
    }

    void actionFailures_data() {
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("destination");
        // A "%1" in the message stands for the test's folder, which is not known until the test
        // runs.
        QTest::addColumn<QString>("message");
        QTest::newRow("missing template")
            << "missing.rpt"
            << "korvanel.mdb"
            << "" << 0 << "The report template %1/missing.rpt does not exist.";
        QTest::newRow("missing catalogue")
            << "korvanel.rpt"
            << "missing.mdb"
            << "" << 0 << "The catalogue file \"%1/missing.mdb\" does not exist.";
        // Positions count from 1 and point at the opening brace of the field. "{Audio.Artist} >=
        // 'A' AND " is 26 characters long, so {Audio.Genre} starts at 27.
        QTest::newRow("unknown field in the formula")
            << "korvanel.rpt"
            << "korvanel.mdb"
            << "{Audio.Artist} >= 'A' AND {Audio.Genre} = 'Pop'" << 0
            << "The selection formula has an error at position 27: unknown field {Audio.Genre}.";
        QTest::newRow("destination of another kind")
            << "korvanel.rpt"
            << "korvanel.mdb"
            << "" << 2 << "The report destination 2 is neither the window (0) nor the printer (1).";
    }

    void actionFailures() {
        QFETCH(QString, templateFile);
        QFETCH(QString, catalogue);
        QFETCH(QString, formula);
        QFETCH(int, destination);
        QFETCH(QString, message);
        ProgramFolder folder;
        // The messages quote the file names as they were set, so the folder's absolute path is
        // used both for the settings and for the expected text.
        const QString dir = QFileInfo(folder.catalogue()).absolutePath();
        RecordingOutput output;
        ReportControl report1(output);
        report1.setReportFileName(dir + u'/' + templateFile);
        report1.setDataFiles(0, dir + u'/' + catalogue);
        report1.setSelectionFormula(formula);
        report1.setDestination(destination);
        try {
            report1.setAction(ReportControl::RunReport);
            // QFAIL records the failure and leaves the test function; the handler below is not
            // there to catch it.
            QFAIL("the report ran");
        } catch (const ReportError& error) {
            // Qt warns when arg finds no place marker, so the folder is filled in only for
            // messages that have one.
            QCOMPARE(error.description(), message.contains(u'%') ? message.arg(dir) : message);
        }
        // A refused report must not have reached the window or the printer at all, not even before
        // the error was noticed.
        QVERIFY(output.previews.isEmpty());
        QVERIFY(output.printedCopies.isEmpty());
    }

    void templateErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown section")
            << "[report]\n\n[body]\n"
            << 3
            << "there is no section [body]; the sections are [report], [report header], "
               "[page header], [group header], [detail], [group footer], [report footer] "
               "and [page footer]";
        QTest::newRow("line before any section")
            << "# listing\nrow\n"
            << 2 << "\"row\" stands before the first [section]";
        QTest::newRow("section twice") << "[detail]\n[detail]\n"
                                       << 2 << "the section [detail] appears a second time";
        QTest::newRow("report after a band")
            << "[detail]\n[report]\n"
            << 2 << "[report] comes first, before the bands that use its font";
        QTest::newRow("unknown setting") << "[report]\ncolour = red\n"
                                         << 2 << "there is no setting \"colour\"";
        QTest::newRow("setting without =")
            << "[report]\npaper A4\n"
            << 2 << "a setting is written as name = value, not \"paper A4\"";
        QTest::newRow("unknown paper")
            << "[report]\npaper = A7\n"
            << 2 << "the paper \"A7\" is not one of A3, A4, A5, Letter and Legal";
        QTest::newRow("margins not numbers") << "[report]\nmargins = 10 10 ten 10\n"
                                             << 2 << "\"ten\" is not a number";
        QTest::newRow("unknown sort field") << "[report]\nsort = Artist, Genre\n"
                                            << 2 << "table Audio has no field Genre";
        // The fault is reported at the group line and not at the sort line above it, because it is
        // the group that breaks the rule.
        QTest::newRow("group not sorted first")
            << "[report]\nsort = Title\ngroup = Artist\n"
            << 3
            << "the group field must be the first sort field, so that each "
               "group's records come together";
        QTest::newRow("group header without group")
            << "[report]\n[group header]\nrow\n"
            << 2 << "a group header needs a group field in [report]";
        QTest::newRow("text before row")
            << "[detail]\ntext 0 : {Title}\n"
            << 2 << "a text belongs to a row: write a \"row\" line before it";
        QTest::newRow("text without colon")
            << "[detail]\nrow\ntext 0 {Title}\n"
            << 3 << "a text line ends in a colon followed by the text to print";
        QTest::newRow("unknown text option")
            << "[detail]\nrow\ntext 0 underline : {Title}\n"
            << 3
            << "a text takes width <length>, size <points>, left, center, right, "
               "bold and italic, not \"underline\"";
        QTest::newRow("unknown row option")
            << "[detail]\nrow tall\n"
            << 2
            << "a row takes height <millimetres>, rule above and rule below, not "
               "\"tall\"";
        QTest::newRow("unknown field") << "[detail]\nrow\ntext 0 : {Titel}\n"
                                       << 3 << "table Audio has no field Titel";
        QTest::newRow("unclosed field") << "[detail]\nrow\ntext 0 : {Title\n"
                                        << 3 << "the field that starts at {Title has no closing }";
        QTest::newRow("lone closing brace")
            << "[detail]\nrow\ntext 0 : Title}\n"
            << 3 << "a } stands without its {; write }} for the brace itself";
        QTest::newRow("record field in page header")
            << "[page header]\nrow\ntext 0 : {Artist}\n"
            << 3 << "{Artist} is a value of a record; the page header band has none";
        QTest::newRow("group count in page footer")
            << "[page footer]\nrow\ntext 0 : {GroupCount}\n"
            << 3
            << "{GroupCount} counts the records of a group; use it in the "
               "detail or the group footer";
        // The text starts at 150 mm and is 40 mm wide, so it would end at 190 mm, 10 mm past the
        // limit the message names.
        QTest::newRow("text past the right margin")
            << "[detail]\nrow\ntext 150 width 40 : {Title}\n"
            << 3 << "the text reaches past the printable width of 180.0 mm";
        // The page header and the detail come to 300 mm together. The line reported is the one
        // that opens the [detail] section, not that of its row.
        QTest::newRow("band taller than the page")
            << "[page header]\nrow height 100\n[detail]\nrow height 200\n"
            << 3
            << "the detail does not fit on a page between the page header and "
               "the page footer";

        // A line of any length or of binary junk is quoted short, with what cannot be shown
        // as a question mark.
        QTest::newRow("1 MB first line")
            << QString(1000000, u'x') + "\n[report]\n"
            << 1
            << "\"" + QString(40, u'x') + QChar(0x2026) + "\" stands before the first [section]";
        // The four control characters after "PK" and the tab each become one question mark. The
        // two U+FFFD characters can be shown and stay as they are. The zero character does not end
        // the text, since QStringLiteral takes its length from the whole literal.
        QTest::newRow("garbled line")
            << QStringLiteral("[detail]\nPK\u0003\u0004\u0014\u0000\ufffd\ufffdbinary\tjunk") << 2
            << QStringLiteral("a band holds \"row\" and \"text\" lines, not "
                              "\"PK????\ufffd\ufffdbinary?junk\"");
        QTest::newRow("1 MB setting name")
            << "[report]\n" + QString(1000000, u'k') + " = 1\n"
            << 2 << "there is no setting \"" + QString(40, u'k') + QChar(0x2026) + "\"";
    }

    void templateErrors() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, reason);
        try {
            // parse works on the text alone and uses the path just for its messages, so no such
            // file has to exist.
            ReportTemplate::parse(text, QStringLiteral("/k/korvanel.rpt"), QStringLiteral("Audio"),
                                  audioFields);
            QFAIL("the template was accepted");
        } catch (const ReportError& error) {
            // The line number is filled in first and the reason last, so nothing in the reason can
            // be taken for a place marker.
            QCOMPARE(
                error.description(),
                QStringLiteral("The report template /k/korvanel.rpt has an error in line %1: %2.")
                    .arg(line)
                    .arg(reason));
        }
    }

    // What stands under the template's name but is no file is named for what it is, and is
    // never read: a FIFO would wait for a writer for ever.
    void templateThatIsNoFileIsNamedAsSuch_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("folder") << "folder"
                                << "The report template %1 is a folder, not a file.";
        QTest::newRow("FIFO") << "FIFO"
                              << "The report template %1 is a named pipe, a device or a "
                                 "socket, not a file.";
    }

    void templateThatIsNoFileIsNamedAsSuch() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        // The folder and whatever was made in it are removed when this object goes out of scope.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("korvanel.rpt"));
        if (kind == "folder")
            QVERIFY(QDir().mkdir(name));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        try {
            // load takes a path where parse takes the text, so this is the place where the kind of
            // file is found out. If it opened the FIFO in the ordinary way, the test would hang
            // instead of failing.
            ReportTemplate::load(name, QStringLiteral("Audio"), audioFields);
            QFAIL("it was read as a template");
        } catch (const ReportError& error) {
            QCOMPARE(error.description(), said.arg(name));
        }
    }

    void deliveredTemplateIsValid() {
        const ReportTemplate layout =
            ReportTemplate::parse(deliveredFile("korvanel.rpt"), QStringLiteral("korvanel.rpt"),
                                  QStringLiteral("Audio"), audioFields);
        // The parser insists that the group field is the first sort field, so of the sort order
        // just the second entry is left to check.
        QCOMPARE(layout.groupField(), 0);
        QCOMPARE(layout.sort().size(), 2);
        QCOMPARE(layout.sort().at(1).field, 1);
        // paginatesTheDeliveredTemplate looks for "Page n of N" on every page, which the template
        // can print only if it uses the page count.
        QVERIFY(layout.usesPageCount());
    }

    // Over many pages with the delivered template: every record once, in order, under its
    // artist; page numbers with the total; no artist heading alone at the foot of a page; the
    // record count at the end.
    void paginatesTheDeliveredTemplate() {
        ProgramFolder folder;
        QStringList titles;
        // Seven records go to each artist, which makes 58 artists, the last of them with a single
        // record. The numbers are padded with zeros, so sorting them as text gives the order in
        // which they were added, and titles can serve as the expected list.
        for (int i = 0; i < 400; ++i) {
            const QString artist = QStringLiteral("Artist %1").arg(i / 7, 3, 10, QChar(u'0'));
            const QString title = QStringLiteral("Title %1").arg(i, 4, 10, QChar(u'0'));
            addRow(folder, artist, title, "Rock", i % 2, i % 3 == 0, i % 5 == 0);
            titles << title;
        }
        RecordingOutput output;
        ReportControl report1(output);
        report1.setReportFileName(folder.file("korvanel.rpt"));
        report1.setDataFiles(0, folder.catalogue());
        report1.setAction(ReportControl::RunReport);

        const int pageCount = int(output.pages.size());
        // With fewer pages the checks on page breaks and continued headings would have little to
        // work on.
        QVERIFY(pageCount > 5);
        QStringList seenTitles;
        // Stands outside the page loop because a group can run over a page break: the heading on
        // the new page is compared with one seen on the page before.
        QString lastArtist;
        for (const ReportPage& page : output.pages) {
            QStringList texts;
            for (const ReportPage::Text& text : page.texts)
                texts << text.text;
            // The total has to be right on the first page already, so the number of pages must be
            // known before any page is laid out.
            QVERIFY(
                texts.contains(QStringLiteral("Page %1 of %2").arg(page.number).arg(pageCount)));
            QCOMPARE(texts.first(), QStringLiteral("Korvanel Catalogue"));
            // The last text above the footer is a record's, never an artist heading.
            const ReportPage::Text* lastBody = nullptr;
            for (const ReportPage::Text& text : page.texts) {
                if (text.text.startsWith(QStringLiteral("Title ")))
                    seenTitles << text.text;
                // A continued heading must repeat the last plain one: "Artist 012 (continued)" is
                // right only while "Artist 012" is the latest heading. It does not change
                // lastArtist, so a group may go on over several pages.
                if (text.text.startsWith(QStringLiteral("Artist "))) {
                    if (text.text.endsWith(QStringLiteral("(continued)")))
                        QCOMPARE(text.text, lastArtist + QStringLiteral(" (continued)"));
                    else
                        lastArtist = text.text;
                }
                // Position and type size together keep the footer out: a text counts as body when
                // it ends above 270 and is set in at least 10 points. A change to the delivered
                // template's sizes or footer position can call for new limits here.
                if (text.box.bottom() < 270 && text.font.points >= 10)
                    lastBody = &text;
            }
            // Must come before the next check, which follows the pointer. It also fails a page
            // that has no body text.
            QVERIFY(lastBody);
            QVERIFY2(!lastBody->text.startsWith(QStringLiteral("Artist ")),
                     qPrintable(lastBody->text));
        }
        // One comparison covers records that are missing, printed twice or out of order at a page
        // break.
        QCOMPARE(seenTitles, titles);
        QStringList lastPage;
        for (const ReportPage::Text& text : output.pages.back().texts)
            lastPage << text.text;
        QVERIFY(lastPage.contains(QStringLiteral("Records in this report: 400")));
    }

    // Crosses six layouts with four formulas into 24 rows. Qt Test does not run a slot whose name
    // ends in _data as a test, so this one takes effect only where countQueryMatchesThePages_data
    // calls it.
    void layouts_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("formula");
        const QStringList options = {
            "sort = Artist, Title\ngroup = Artist\nrepeat group header = yes",
            "sort = Artist descending, Title\ngroup = Artist",
            "sort = Category descending, Title descending\ngroup = Category\n"
            "repeat group header = yes",
            "sort = Category, Artist\ngroup = Category",
            "sort = Artist, Title",
            "sort = CD descending, Category",
        };
        // The second formula asks in lower case for the artist stored as "Artist 05", who has 11
        // records. The last one matches nothing, so the count must also be right for a report
        // without records.
        const QStringList formulas = {"",
                                      "{Audio.Artist} >= 'artist 05' AND {Audio.Artist} < "
                                      "'artist 05Z'",
                                      "{Audio.Category} = 'rock' OR {Audio.LP} = True",
                                      "{Audio.Title} = 'no such title'"};
        for (qsizetype i = 0; i < options.size(); ++i) {
            for (qsizetype j = 0; j < formulas.size(); ++j)
                QTest::addRow("layout %d, formula %d", int(i), int(j))
                    << options.at(i) << formulas.at(j);
        }
    }

    // The count query lays out as many pages as the pages themselves take.
    void countQueryMatchesThePages_data() { layouts_data(); }

    void countQueryMatchesThePages() {
        QFETCH(QString, options);
        QFETCH(QString, formula);
        ProgramFolder folder;
        addVariedRecords(folder);
        writeTemplate(folder, bandedTemplate(options));
        const ReportEngine report(folder.file("korvanel.rpt"), folder.catalogue(), formula);
        std::vector<ReportPage> pages;
        // run returns the number of pages it laid out, which is checked against the pages actually
        // handed over before it serves as the measure for the count.
        const int laidOut = report.run([&](const ReportPage& page) { pages.push_back(page); });
        QCOMPARE(laidOut, int(pages.size()));
        // The rows written without their entries are counted beside the file's entries; once
        // they are placed, from the file's entries alone.
        QCOMPARE(ReportPageCount(report).run(), laidOut);
        { const Database placing(folder.catalogue(), CatalogueTable::shape()); }
        // The block above opens a Database for what that does to the file and closes it again at
        // its brace, so the second count meets the file in its new state with no other connection
        // open.
        QCOMPARE(ReportPageCount(report).run(), laidOut);
    }

    // A run that closes the catalogue after every few rows goes on where it stopped: the same
    // pages as a run read at once, whatever the order and its ties.
    void runGoesOnAfterRelease_data() {
        // Two of the four layouts sort by fields that leave many ties. Sorting by Title gives 17
        // different values for 486 records, so the title of the last row read is not enough to
        // tell where to go on.
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("slice");
        const QStringList options = {
            "sort = Artist, Title\ngroup = Artist\nrepeat group header = yes",
            "sort = Category descending, Title descending\ngroup = Category",
            "sort = Category, CD descending",
            "sort = Title",
        };
        for (qsizetype i = 0; i < options.size(); ++i) {
            // With 1 the run stops after every row, at each possible place; with 7 it stops at
            // places that do not keep step with the groups or the pages.
            for (const int slice : {1, 7}) {
                QTest::addRow("layout %d, every %d rows", int(i), slice)
                    << options.at(i) << QString() << slice;
                QTest::addRow("layout %d, selected, every %d rows", int(i), slice)
                    << options.at(i) << "{Audio.Artist} >= 'Artist 05' AND {Audio.CD} = True"
                    << slice;
            }
        }
    }

    void runGoesOnAfterRelease() {
        QFETCH(QString, options);
        QFETCH(QString, formula);
        QFETCH(int, slice);
        ProgramFolder folder;
        addVariedRecords(folder);
        writeTemplate(folder, bandedTemplate(options));
        const ReportEngine report(folder.file("korvanel.rpt"), folder.catalogue(), formula);
        std::vector<ReportPage> whole;
        report.run([&](const ReportPage& page) { whole.push_back(page); });
        // Declared before the run, whose callback holds a reference to it, so that it outlives the
        // run.
        std::vector<ReportPage> released;
        ReportRun run(report, Clock::now(),
                      [&](const ReportPage& page) { released.push_back(page); });
        // advance returns true while there is more to read and then still holds the catalogue.
        // After release the next call has to open it again by itself, since nothing else here does
        // so.
        while (run.advance(slice)) {
            QVERIFY(run.holdsCatalogue());
            run.release();
            QVERIFY(!run.holdsCatalogue());
        }
        // The run gives the catalogue up on its own when it has read the last row; no release
        // follows the final advance.
        QVERIFY(!run.holdsCatalogue());
        // Without a formula the report must fill more than one page, or the comparison would not
        // cover a break. A selection may be short enough for one page.
        QVERIFY(whole.size() > 1 || !formula.isEmpty());
        // Compares page by page, so a header, footer or break in another place fails as surely as
        // a missing record.
        QCOMPARE(pageTexts(released), pageTexts(whole));
    }

    // Laid out before the number of pages is known, pages print "?" for it and say so; the
    // last page knows it, being the last, unless its header printed it before that was clear.
    void lastPageKnowsTheTotal_data() {
        // The two rows print the total on either side of the records. The header is laid out
        // before the page's records are read, the footer after them, when it can be clear that
        // nothing follows.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("lastKnows");
        QTest::newRow("in the footer") << "Page {PageNumber}"
                                       << "of {PageCount}" << true;
        QTest::newRow("in the header") << "Page {PageNumber} of {PageCount}"
                                       << "end" << false;
    }

    void lastPageKnowsTheTotal() {
        QFETCH(QString, header);
        QFETCH(QString, footer);
        QFETCH(bool, lastKnows);
        ProgramFolder folder;
        addVariedRecords(folder);
        // Both marks occur once in the banded template. The colon belongs to the second one, so
        // that just the footer's text is exchanged. Without options there are no group bands to
        // take up room.
        writeTemplate(folder, bandedTemplate(QString())
                                  .replace(QStringLiteral("Page {PageNumber}"), header)
                                  .replace(QStringLiteral(": end"), QStringLiteral(": ") + footer));
        const ReportEngine report(folder.file("korvanel.rpt"), folder.catalogue(), QString());
        std::vector<ReportPage> pages;
        // The run is driven directly and not through the engine's run, so nothing counts the pages
        // beforehand.
        ReportRun run(report, Clock::now(), [&](const ReportPage& page) { pages.push_back(page); });
        while (run.advance(1000)) {
        }
        // The test needs pages before the last. An A5 sheet is 210 mm high and the page bands take
        // 18 mm, so at most 32 records of 6 mm fit and 486 records need at least 16 pages.
        QVERIFY(pages.size() > 2);
        const QString total = QString::number(pages.size());
        for (const ReportPage& page : pages) {
            // A page that prints the total in its footer knows it only when it is the last one;
            // with the total in the header, no page does, the last included.
            const bool knows = lastKnows && page.number == int(pages.size());
            QCOMPARE(page.unknownPageCount, !knows);
            const QString texts = QStringList(pageTexts({page}).first()).join(u'|');
            // The two checks exclude each other: with 16 pages the last prints "of 16" and the
            // others "of ?", and the flag on the page must agree with the text.
            QCOMPARE(texts.contains(QStringLiteral("of ") + total), knows);
            QCOMPARE(texts.contains(QStringLiteral("of ?")), !knows);
        }
    }

    // A formula the database cannot take is refused when the report is made, naming why.
    void untranslatableFormulaIsRefused() {
        ProgramFolder folder;
        QString nested = QStringLiteral("{Audio.CD}");
        // Each pass wraps the formula in one more NOT, up to 1200 levels. SQLite by default
        // refuses expressions deeper than 1000.
        for (int i = 0; i < 1200; ++i)
            nested = QStringLiteral("NOT (%1)").arg(nested);
        // No report is run here, so the exception has to come from the constructor itself.
        QVERIFY_THROWS_EXCEPTION(
            FormulaError, ReportEngine(folder.file("korvanel.rpt"), folder.catalogue(), nested));
    }

    // The new folder has a catalogue without records. The page still carries its page bands and
    // the report footer, with a count of 0, and the total of pages is 1 and not 0.
    void emptyReportHasOnePage() {
        ProgramFolder folder;
        RecordingOutput output;
        ReportControl report1(output);
        report1.setReportFileName(folder.file("korvanel.rpt"));
        report1.setDataFiles(0, folder.catalogue());
        report1.setAction(ReportControl::RunReport);
        QCOMPARE(output.pages.size(), size_t(1));
        QStringList texts;
        for (const ReportPage::Text& text : output.pages.front().texts)
            texts << text.text;
        QVERIFY(texts.contains(QStringLiteral("Records in this report: 0")));
        QVERIFY(texts.contains(QStringLiteral("Page 1 of 1")));
    }
};

// This form of main creates no application object, so the tests cannot use anything that needs
// one, such as an event loop.
QTEST_APPLESS_MAIN(TestReportEngine)
#include "test_reportengine.moc"
