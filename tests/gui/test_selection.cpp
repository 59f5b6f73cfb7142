// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/Twips.h"
#include "selection/Form2.h"
#include "selection/QueryBuilder.h"
#include "state/CriteriaMode.h"
#include "state/ProgramState.h"
#include "support/MenuItems.h"
#include "support/ProgramUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sqlite3.h>

using Kind = ProgramState::CategoryKind;

// Lets the enum be a column of test data, as addColumn and QFETCH need for Kind.
Q_DECLARE_METATYPE(ProgramState::CategoryKind)

namespace {

// Nine names fill options 0 to 8; option 9 is Other and has no entry. The ampersands mark the
// access keys: they stay in the captions but not in the stored names, so "Rock 'n' &Roll" is
// searched for as "Rock 'n' Roll".
const QString testIni = QStringLiteral("[KORVANEL]\n"
                                       "Category0=&Rock\n"
                                       "Category1=&Jazz\n"
                                       "Category2=Rock 'n' &Roll\n"
                                       "Category3=Blue&s\n"
                                       "Category4=F&olk\n"
                                       "Category5=Contemporary Classical &Ambient\n"
                                       "Category6=&Hip-Hop\n"
                                       "Category7=&World\n"
                                       "Category8=Electron&ic\n");

// What the state holds for Other. It begins with the first quoted name, with no field or operator
// before it, so it is not a condition by itself. Apostrophes are already doubled here, while a
// single chosen name is held as loaded.
const QString exclusionOfTestNames = QStringLiteral(
    "'Rock' AND Audio.Category <> 'Jazz' AND Audio.Category <> 'Rock ''n'' Roll' AND "
    "Audio.Category <> 'Blues' AND Audio.Category <> 'Folk' AND Audio.Category <> "
    "'Contemporary Classical Ambient' AND Audio.Category <> 'Hip-Hop' AND Audio.Category <> "
    "'World' AND Audio.Category <> 'Electronic'");

struct Media {
    bool cd, lp, cassette;
};

// Turns "CD,LP" into {true, true, false}. An empty string ticks nothing, and a name that is none
// of the three is passed over without an error.
Media mediaFrom(const QString& names) {
    const QStringList ticked = names.split(u',', Qt::SkipEmptyParts);
    return {ticked.contains("CD"), ticked.contains("LP"), ticked.contains("Cassette")};
}

// The records as another program reads the file: (rowid, artist) in the catalogue's order,
// letter case ignored in comparisons and order alike.
QList<std::pair<qint64, QString>> referenceRecords(const QString& path, const QString& where) {
    // Reads the file on a connection of its own, so the expected rows do not depend on the
    // program's RecordSet or QueryBuilder. The condition is pasted in as it stands and must bring
    // its own WHERE. The rowid settles the order of records that differ only in letter case, such
    // as "ABBA", "Arrival" and "abba", "arrival".
    QList<std::pair<qint64, QString>> records;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString sql = QStringLiteral("SELECT rowid, Artist FROM Audio %1 "
                                       "ORDER BY lower(Artist), lower(Title), rowid")
                            .arg(where);
    sqlite3_stmt* statement = nullptr;
    // QFAIL cannot be used in a function that returns a value, so the failure is recorded by hand
    // and the code goes on. The statement is then null: stepping it gives no row, finalizing it
    // does nothing, and the list comes back empty.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        QTest::qFail(sqlite3_errmsg(db), __FILE__, __LINE__);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite keeps this text only until the next step or the finalize, so it is copied into a
        // QString at once.
        const auto* artist = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        records.append({sqlite3_column_int64(statement, 0), QString::fromUtf8(artist)});
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return records;
}

// Finds the dialog among the top-level windows, since the tests get no pointer to it from the menu
// item. Hidden dialogs are passed over, and null means that none is on the screen.
Form2* shownCriteriaDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Form2*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs drive on the criteria dialog while it is shown modally. A dialog that drive left open
// is closed, so that a faulty test cannot wait for a user.
void whenCriteriaDialogOpens(const std::function<void(Form2&)>& drive) {
    // Must be called before the click that opens the dialog, because that click does not return
    // until the dialog has closed. The timer waits in the event queue and fires inside the
    // dialog's own event loop. The function object is copied, as this call is over by then; locals
    // it holds by reference stay valid because the test is still inside its click.
    QTimer::singleShot(0, [drive] {
        Form2* dialog = shownCriteriaDialog();
        if (!dialog) {
            // A failure here leaves only the lambda. The test function itself goes on after its
            // click, with the failure recorded.
            QFAIL("the criteria dialog is not shown");
            return;
        }
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        drive(*dialog);
        // Closing the dialog comes before the failure is reported, because QFAIL returns at once
        // and the click that opened the dialog would otherwise go on waiting.
        if (dialog->isVisible()) {
            dialog->reject();
            QFAIL("the criteria dialog stayed open");
        }
    });
}

// A desktop that never activates the main window again once a dialog has gone.
class NoActivation : public QObject {
protected:
    // Returning true keeps the event from the watched window. Other kinds of event pass through,
    // so the window still paints and takes input.
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate;
    }
};

// Where the control stands on the dialog, whichever frame holds it.
QRect onDialog(const QWidget& dialog, const QWidget* control) {
    // Options and check boxes may lie inside a frame, where their own geometry counts from the
    // frame's corner. Mapping to the dialog makes them comparable with positions given for the
    // whole dialog.
    return QRect(control->mapTo(&dialog, QPoint(0, 0)), control->size());
}

} // namespace

// Each test drives the real menu of a program started on its own folder. A choice goes from the
// input box or the dialog into the state, from there into the SQL of Data1, and so into the fields
// of the window. The choose methods take the first half of that path, and verifyTicks, verifyShows
// and the comparisons with the state check the rest.
class TestSelection : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    QAction* item(const char* name) const {
        return m_program->form->menuItem(QString::fromLatin1(name));
    }

    // The helper gives back the reason when the item could not be triggered and an empty string
    // otherwise. For an item that opens a box or a dialog, the call returns only after that has
    // closed, so answers must be prepared beforehand.
    void click(const char* name) {
        const QString refused = MenuItems::trigger(*m_program->form, QString::fromLatin1(name));
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }

    // The answer is queued first, since the input box asks for it while the click is still
    // running. The item must not be ticked: a ticked one is switched off without asking, and the
    // answer would be left over for cleanup to find.
    void chooseArtist(const QString& answer) {
        m_program->prompts.expectInput(answer);
        click("MnuByArtist");
    }

    // Opens the dialog from its menu item, picks the option (-1 for none) and presses OK.
    void chooseCategory(int option) {
        // Works only while the item is not ticked, as a ticked one opens no dialog. The timer
        // would then fire later and report that the dialog is not shown.
        whenCriteriaDialogOpens([option](Form2& dialog) {
            if (option >= 0)
                dialog.Opt1(option)->click();
            dialog.CmdOK()->click();
        });
        click("MnuByCategory");
    }

    void chooseMedia(Media media) {
        whenCriteriaDialogOpens([media](Form2& dialog) {
            // A click toggles a box, so this relies on the boxes being unticked whenever the
            // dialog opens, as opensTheMediaPage checks.
            for (auto [check, ticked] :
                 {std::pair{dialog.ChkCD(), media.cd}, std::pair{dialog.ChkLP(), media.lp},
                  std::pair{dialog.ChkCassette(), media.cassette}}) {
                if (ticked)
                    check->click();
            }
            dialog.CmdOK()->click();
        });
        click("MnuByMedia");
    }

    // Another window takes the focus and gives it back, so the main window is activated anew.
    void activateMainWindow() {
        // Both waits are needed: the main window gets a new activation only if it had really lost
        // it to the other window. The tests use this to see that the check marks still agree with
        // the criteria after such an activation.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        m_program->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_program->form.get()));
    }

    // The rowids of Data1's records, walked from the first one.
    QList<qint64> shownRecords() const {
        // Walking the set moves its current record and leaves it past the last one, so whatever
        // depends on the record being shown has to be checked before this is called.
        QList<qint64> ids;
        RecordSet* set = m_program->form->Data1()->recordSet();
        // No record set gives the same empty list as a selection without records. A test that must
        // tell the two apart asks for recordSet() itself.
        if (!set)
            return ids;
        for (set->MoveToFirst(); !set->AtEnd(); set->MoveToNext())
            ids << set->Bookmark();
        return ids;
    }

    // Compares the program with referenceRecords for the same condition, written independently in
    // plain SQL. The text field is checked before the records are walked, because it must show the
    // first record in order and the walk moves on from it. With no records expected, the field
    // must be empty. The list of rowids is compared in order, so a wrong sort fails as well as a
    // wrong selection.
    void verifyShows(const QString& where) {
        const auto expected = referenceRecords(m_program->folder.catalogue(), where);
        QList<qint64> expectedIds;
        for (const auto& [rowid, artist] : expected)
            expectedIds << rowid;
        QCOMPARE(m_program->form->Data1()->RecordSource(), m_program->state.RecordSourceSql);
        QCOMPARE(m_program->form->Text1()->text(),
                 expected.isEmpty() ? QString() : expected.first().second);
        QCOMPARE(shownRecords(), expectedIds);
    }

    void verifyTicks(bool artist, bool category, bool media) {
        QCOMPARE(item("MnuByArtist")->isChecked(), artist);
        QCOMPARE(item("MnuByCategory")->isChecked(), category);
        QCOMPARE(item("MnuByMedia")->isChecked(), media);
    }

    void fillCatalogue() {
        struct Record {
            const char* artist;
            const char* title;
            const char* category;
            bool cd, lp, cassette;
        };
        // The rows are chosen for their edge cases: artists that differ only in letter case,
        // apostrophes and an accent, artists that begin with spaces, and the categories "Polka"
        // and "Other", which the settings do not name. The counts in
        // showsTheRecordsOfEachCombination_data rest on these rows, so a change here means
        // counting again.
        const Record records[] = {
            {"ABBA", "Arrival", "Rock", true, false, false},
            {"abba", "arrival", "Rock", false, true, false},
            {"Miles Davis", "Kind of Blue", "Jazz", true, true, false},
            {"miles davis", "Bitches Brew", "Jazz", false, true, false},
            {"M", "Solo", "Folk", false, false, true},
            {"m83", "Hurry Up", "Electronic", true, false, false},
            {"Sinéad O'Connor", "I Do Not Want", "Rock 'n' Roll", true, false, true},
            {"O'Brien", "Tales", "Contemporary Classical Ambient", false, true, false},
            {"Zappa", "Hot Rats", "Polka", true, true, true},
            {"zz top", "Eliminator", "Other", false, false, true},
            {" ", "Untitled", "Rock", true, false, false},
            {"   Spaced", "Out", "Jazz", true, true, false},
        };
        for (const Record& r : records)
            m_program->folder.addRecord(QString::fromUtf8(r.artist), QString::fromUtf8(r.title),
                                        QString::fromUtf8(r.category), r.cd, r.lp, r.cassette);
        // The thirteenth record names no category, LP or Cassette. Its category is null, which the
        // rows for Other depend on.
        m_program->folder.execute(
            "INSERT INTO Audio (Artist, Title, CD) VALUES ('Nobody', 'No Category', 1)");
    }

private slots:
    // Runs before each test and each row of its data, so none sees the criteria of another. The
    // settings and the records must be in place before the program starts, as it loads the
    // category names then. The last check makes sure that the access key mark was taken out of the
    // name.
    void init() {
        m_program = std::make_unique<ProgramUnderTest>();
        m_program->folder.writeIni(testIni);
        fillCatalogue();
        QVERIFY(m_program->startActive());
        QCOMPARE(m_program->state.CategoryNames.at(2), QStringLiteral("Rock 'n' Roll"));
    }

    // An answer left over means that an expected box never came up. The form is destroyed before
    // the last check, so a dialog it should have taken with it would show up there.
    void cleanup() {
        QVERIFY(m_program->prompts.allAnswersUsed());
        m_program->form.reset();
        QVERIFY(!shownCriteriaDialog());
    }

    void showsTheRecordsOfEachCombination_data() {
        // The first three columns are the choices made in the program; an empty string or -1
        // leaves one out. The condition is the same selection for the reference query, and the
        // count was worked out from the rows of fillCatalogue, so two queries that are wrong in
        // the same way still fail.
        QTest::addColumn<QString>("artist");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("count");
        const QString named = "('Rock', 'Jazz', 'Rock ''n'' Roll', 'Blues', 'Folk', "
                              "'Contemporary Classical Ambient', 'Hip-Hop', 'World', 'Electronic')";
        QTest::newRow("only media") << "" << -1 << "LP"
                                    << "WHERE LP" << 6;
        // From "m" on, the records with a CD are m83, Miles Davis, Nobody, Sinéad O'Connor and
        // Zappa. The artist "M" is in range but has only a cassette.
        QTest::newRow("artist + media") << "m" << -1 << "CD"
                                        << "WHERE lower(Artist) >= 'm' AND CD" << 5;
        QTest::newRow("artist + category")
            << "M" << 1 << ""
            << "WHERE lower(Artist) >= 'm' AND Category = 'Jazz'" << 2;
        QTest::newRow("artist + category + media")
            << "MILES" << 1 << "CD"
            << "WHERE lower(Artist) >= 'miles' AND Category = 'Jazz' AND CD" << 1;
        // A record without a category shows as Other, and Other selects it.
        const QString other = "(Category IS NULL OR Category NOT IN " + named + ")";
        // The null test is needed because NOT IN gives null, not true, for a missing category. The
        // three records are Zappa with "Polka", zz top with "Other" and Nobody with no category;
        // of these only Zappa has an LP, hence 1 in the next row.
        QTest::newRow("exclusion list") << "" << 9 << ""
                                        << "WHERE " + other << 3;
        QTest::newRow("exclusion list + LP") << "" << 9 << "LP"
                                             << "WHERE " + other + " AND LP" << 1;
        QTest::newRow("artist with an apostrophe")
            << "Sinéad O'Connor" << -1 << ""
            << "WHERE lower(Artist) >= 'sinéad o''connor'" << 3;
        // The apostrophes must be doubled, so that the whole answer stays one string to compare
        // with. That leaves Zappa and zz top. Were the string to end early, the part after OR
        // would be true for each record and all 13 would come back.
        QTest::newRow("artist that tries to end the string")
            << "x' OR 'a'='a" << -1 << ""
            << "WHERE lower(Artist) >= 'x'' or ''a''=''a'" << 2;
        QTest::newRow("category with apostrophes") << "" << 2 << ""
                                                   << "WHERE Category = 'Rock ''n'' Roll'" << 1;
        // Spaces count as a real artist and are not trimmed away. Of the 13 records only the
        // artist of a single space sorts before three spaces, so 12 remain, "   Spaced" among
        // them.
        QTest::newRow("artist of spaces only") << "   " << -1 << ""
                                               << "WHERE Artist >= '   '" << 12;
        QTest::newRow("30-character category")
            << "" << 5 << ""
            << "WHERE Category = 'Contemporary Classical Ambient'" << 1;
        QTest::newRow("CD and LP") << "" << -1 << "CD,LP"
                                   << "WHERE CD AND LP" << 3;
        QTest::newRow("all three media")
            << "a" << -1 << "CD,LP,Cassette"
            << "WHERE lower(Artist) >= 'a' AND CD AND LP AND Cassette" << 1;
        // No artist comes at or after "zzz", as "zz top" has a space where the answer has its
        // third z. The window must then show an empty field and no records.
        QTest::newRow("empty selection") << "zzz" << 0 << ""
                                         << "WHERE 0" << 0;
    }

    void showsTheRecordsOfEachCombination() {
        QFETCH(QString, artist);
        QFETCH(int, category);
        QFETCH(QString, media);
        QFETCH(QString, where);
        QFETCH(int, count);
        // The choices are made one after another, so each must leave the earlier ones standing for
        // the combined condition to come out.
        if (!artist.isEmpty())
            chooseArtist(artist);
        if (category >= 0)
            chooseCategory(category);
        if (!media.isEmpty())
            chooseMedia(mediaFrom(media));
        activateMainWindow();
        verifyTicks(!artist.isEmpty(), category >= 0, !media.isEmpty());
        verifyShows(where);
        QCOMPARE(shownRecords().size(), count);
        // The comparison gives 1 when an artist was asked for and 0 otherwise, so an error message
        // during a query would be noticed here.
        QCOMPARE(m_program->prompts.shown().size(), int(!artist.isEmpty())); // the input box alone
    }

    void asksForTheArtist_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ticked");
        // The mark depends on the answer being empty, not on its being blank: two spaces tick the
        // item, while an empty answer, the same as cancelling, does not.
        QTest::newRow("a name") << "Miles" << true;
        QTest::newRow("spaces only") << "  " << true;
        QTest::newRow("empty or cancelled") << "" << false;
    }

    void asksForTheArtist() {
        QFETCH(QString, answer);
        QFETCH(bool, ticked);
        chooseArtist(answer);
        QCOMPARE(m_program->prompts.shown().size(), 1);
        const ScriptedPrompts::ShownBox box = m_program->prompts.shown().first();
        QCOMPARE(box.kind, ScriptedPrompts::Kind::Input);
        QCOMPARE(box.text, QStringLiteral("Begin Record retrieval at which Artist:"));
        QCOMPARE(box.title, QStringLiteral("Begin Retrieval at Artist"));
        QCOMPARE(box.defaultText, QString());
        QCOMPARE(m_program->state.ArtistCriteria, answer);
        verifyTicks(ticked, false, false);
        // Even an empty answer queries the records again, now in artist and title order.
        verifyShows(ticked ? QStringLiteral("WHERE Artist >= '%1'").arg(answer) : QString());

        // With nothing ticked, a further click would ask for an artist again, so the switching off
        // is tried only for the other two rows.
        if (!ticked)
            return;
        // A ticked item is switched off without asking again.
        click("MnuByArtist");
        QCOMPARE(m_program->prompts.shown().size(), 1);
        QCOMPARE(m_program->state.ArtistCriteria, QString());
        verifyTicks(false, false, false);
        QCOMPARE(m_program->state.RecordSourceSql, QueryBuilder::allRecords().text());
        verifyShows(QString());
    }

    void opensTheCategoryPage() {
        // A twip is 1/1440 inch, so 1440 of them make 96 pixels only at 96 DPI. There 15 twips are
        // one pixel, and the 6045 by 3300 of the dialog become 403 by 220. At another resolution
        // these positions would not be comparable.
        if (Twips::toPixels(1440) != 96)
            QSKIP("the layout is checked at 96 DPI");
        // The checks have to run inside this callback, as the controls are visible only while the
        // dialog is open. Cancel at its end lets the click below return.
        whenCriteriaDialogOpens([this](Form2& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Criteria For Record Retrieval"));
            QCOMPARE(dialog.size(), Twips::rect(0, 0, 6045, 3300).size());
            const QPoint corner = dialog.screen()->geometry().topLeft();
            QCOMPARE(dialog.pos(), corner + QPoint(Twips::toPixels(50), Twips::toPixels(50)));
            QCOMPARE(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
            QVERIFY(dialog.Frame3D2()->isVisible());
            QCOMPARE(dialog.Frame3D2()->caption(), QStringLiteral("Limit Retrival to Category"));
            QCOMPARE(dialog.Frame3D2()->geometry(), Twips::rect(3120, 225, 2655, 2325));
            for (int i = 0; i < 10; ++i) {
                QVERIFY(dialog.Opt1(i)->isVisible());
                QVERIFY(!dialog.Opt1(i)->isChecked());
                // The captions must equal those of the main window's options, ampersands included,
                // so that the access keys are the same in both places.
                QCOMPARE(dialog.Opt1(i)->caption(), m_program->form->Opt1(i)->caption());
            }
            QCOMPARE(dialog.Opt1(2)->caption(), QStringLiteral("Rock 'n' &Roll"));
            QCOMPARE(dialog.Opt1(9)->caption(), QStringLiteral("Oth&er"));
            // This option lies in a frame whose corner is at 3120, 225, so it is compared in the
            // dialog's coordinates: 3240 is 120 twips in from the frame's left edge.
            QCOMPARE(onDialog(dialog, dialog.Opt1(4)), Twips::rect(3240, 2055, 1215, 390));
            QCOMPARE(onDialog(dialog, dialog.Opt1(8)), Twips::rect(4440, 1740, 1215, 330));
            for (QWidget* hidden : std::initializer_list<QWidget*>{
                     dialog.Frame3D1(), dialog.ChkCD(), dialog.ChkLP(), dialog.ChkCassette()})
                QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
            QVERIFY(dialog.CmdOK()->isVisible() && dialog.CmdCancel()->isVisible());
            QCOMPARE(dialog.CmdOK()->geometry(), Twips::rect(1920, 2790, 735, 375));
            QCOMPARE(dialog.CmdCancel()->geometry(), Twips::rect(3015, 2790, 735, 375));
            // The tab order runs down the columns the original way: 2, 5, 6, 7, ..., 3, 8, 4, 9.
            QCOMPARE(dialog.Opt1(2)->nextInFocusChain(), dialog.Opt1(5));
            QCOMPARE(dialog.CmdCancel()->nextInFocusChain(), dialog.Opt1(3));
            QCOMPARE(dialog.Opt1(4)->nextInFocusChain(), dialog.Opt1(9));
            QVERIFY(m_program->form->Opt1(0)
                        ->isVisible()); // the main window's own options are untouched
            dialog.CmdCancel()->click();
        });
        click("MnuByCategory");
        // Cancel drops the criterion but not the mode, which still tells which page was opened
        // last.
        QCOMPARE(m_program->state.CriteriaMode, CriteriaMode::Category);
    }

    void opensTheMediaPage() {
        if (Twips::toPixels(1440) != 96)
            QSKIP("the layout is checked at 96 DPI");
        whenCriteriaDialogOpens([](Form2& dialog) {
            QVERIFY(dialog.Frame3D1()->isVisible());
            QCOMPARE(dialog.Frame3D1()->caption(), QStringLiteral("Retrieve Media Type"));
            QCOMPARE(dialog.Frame3D1()->geometry(), Twips::rect(480, 480, 2055, 1695));
            const QList<std::pair<SSCheck*, QString>> checks{{dialog.ChkCD(), "C&D"},
                                                             {dialog.ChkLP(), "L&P-Album"},
                                                             {dialog.ChkCassette(), "&Cassette"}};
            for (const auto& [check, caption] : checks) {
                QVERIFY(check->isVisible());
                QVERIFY(!check->isChecked());
                QCOMPARE(check->caption(), caption);
            }
            QCOMPARE(onDialog(dialog, dialog.ChkCassette()), Twips::rect(840, 1560, 1215, 255));
            QVERIFY(!dialog.Frame3D2()->isVisible());
            // On this page the options are not only hidden but have no captions either, so they
            // cannot offer access keys that compete with those of the check boxes.
            for (int i = 0; i < 10; ++i) {
                QVERIFY(!dialog.Opt1(i)->isVisible());
                QCOMPARE(dialog.Opt1(i)->caption(), QString());
            }
            // The frames lie beneath the controls they enclose.
            QVERIFY(dialog.childAt(onDialog(dialog, dialog.ChkLP()).center()) == dialog.ChkLP());
            dialog.CmdCancel()->click();
        });
        click("MnuByMedia");
        QCOMPARE(m_program->state.CriteriaMode, CriteriaMode::Media);
    }

    void writesTheMediaCriteria_data() {
        // One choice is written in two notations: the criteria in SQL for the window, the formula
        // with fields in braces for the report. The eight rows are all the combinations of three
        // boxes, and the parts stand in the order CD, LP, Cassette.
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("formula");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("CD") << "CD"
                            << "Audio.CD = True"
                            << "{Audio.CD} = True";
        QTest::newRow("LP") << "LP"
                            << "Audio.LP = True"
                            << "{Audio.LP} = True";
        QTest::newRow("Cassette") << "Cassette"
                                  << "Audio.Cassette = True"
                                  << "{Audio.Cassette} = True";
        QTest::newRow("CD, LP") << "CD,LP"
                                << "Audio.CD = True AND Audio.LP = True"
                                << "{Audio.CD} = True AND {Audio.LP} = True";
        QTest::newRow("CD, Cassette") << "CD,Cassette"
                                      << "Audio.CD = True AND Audio.Cassette = True"
                                      << "{Audio.CD} = True AND {Audio.Cassette} = True";
        QTest::newRow("LP, Cassette") << "LP,Cassette"
                                      << "Audio.LP = True AND Audio.Cassette = True"
                                      << "{Audio.LP} = True AND {Audio.Cassette} = True";
        QTest::newRow("CD, LP, Cassette")
            << "CD,LP,Cassette"
            << "Audio.CD = True AND Audio.LP = True AND Audio.Cassette = True"
            << "{Audio.CD} = True AND {Audio.LP} = True AND {Audio.Cassette} = True";
    }

    void writesTheMediaCriteria() {
        QFETCH(QString, ticked);
        QFETCH(QString, criteria);
        QFETCH(QString, formula);
        chooseMedia(mediaFrom(ticked));
        QCOMPARE(m_program->state.MediaCriteria, criteria);
        QCOMPARE(m_program->state.MediaFormula, formula);
        // The marks are checked after a new activation, where they must still follow from the
        // criteria: ticked exactly when the text is not empty.
        activateMainWindow();
        verifyTicks(false, false, !criteria.isEmpty());
    }

    void writesTheCategoryCriteria_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<Kind>("kind");
        // Choosing nothing leaves the kind at SingleName, so the kind alone does not tell whether
        // a criterion is set; the text does.
        QTest::newRow("nothing") << -1 << "" << Kind::SingleName;
        QTest::newRow("first") << 0 << "Rock" << Kind::SingleName;
        QTest::newRow("name with apostrophes, stored as loaded")
            << 2 << "Rock 'n' Roll" << Kind::SingleName;
        QTest::newRow("option 3") << 3 << "Blues" << Kind::SingleName;
        QTest::newRow("30 characters") << 5 << "Contemporary Classical Ambient" << Kind::SingleName;
        QTest::newRow("ninth") << 8 << "Electronic" << Kind::SingleName;
        // Option 9 has no name of its own to search for. It is stored as the list of the nine
        // names to leave out, and the kind marks the text as such a list.
        QTest::newRow("Other") << 9 << exclusionOfTestNames << Kind::ExclusionList;
    }

    void writesTheCategoryCriteria() {
        QFETCH(int, option);
        QFETCH(QString, criteria);
        QFETCH(Kind, kind);
        chooseCategory(option);
        QCOMPARE(m_program->state.CategoryCriteria, criteria);
        QCOMPARE(m_program->state.CategoryCriteriaKind, kind);
        activateMainWindow();
        verifyTicks(false, option >= 0, false);
    }

    void cancelClearsTheCriterionOfItsMode_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("category") << "MnuByCategory";
        QTest::newRow("media") << "MnuByMedia";
    }

    void cancelClearsTheCriterionOfItsMode() {
        QFETCH(QString, command);
        chooseArtist("M");
        // Both an option and a check box are set although one of them is on the hidden page.
        // Whichever mode the dialog is in, Cancel must leave neither choice behind.
        whenCriteriaDialogOpens([](Form2& dialog) {
            dialog.Opt1(1)->click();
            dialog.ChkCD()->setChecked(true);
            dialog.CmdCancel()->click();
        });
        click(qPrintable(command));
        QCOMPARE(m_program->state.CategoryCriteria, QString());
        QCOMPARE(m_program->state.MediaCriteria, QString());
        QCOMPARE(m_program->state.MediaFormula, QString());
        // The main window must accept input again once the modal dialog has gone.
        QVERIFY(m_program->form->isEnabled());
        activateMainWindow();
        // Only the criterion of the cancelled dialog is cleared. The artist chosen before it still
        // stands and still limits the records.
        verifyTicks(true, false, false);
        verifyShows("WHERE Artist >= 'M'");
    }

    void closingTheDialogOtherwiseLeavesNoCriterion() {
        whenCriteriaDialogOpens([](Form2& dialog) {
            // An option is picked first, so that Escape has a choice to throw away and an empty
            // criterion proves something.
            dialog.Opt1(3)->click();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        click("MnuByCategory");
        QCOMPARE(m_program->state.CategoryCriteria, QString());
        activateMainWindow();
        verifyTicks(false, false, false);
    }

    void clickingATickedItemSwitchesItOff() {
        chooseArtist("M");
        chooseCategory(1);
        chooseMedia({true, false, false});
        // The three criteria are then taken away one at a time. After each click the records must
        // match those that remain, which shows that a click rebuilds the query from the whole
        // state and not just from its own criterion.
        verifyTicks(true, true, true);
        // No box and no dialog opens now: an unscripted one would fail the test.
        click("MnuByCategory");
        QVERIFY(!shownCriteriaDialog());
        verifyTicks(true, false, true);
        QCOMPARE(m_program->state.CategoryCriteria, QString());
        verifyShows("WHERE Artist >= 'M' AND CD");
        click("MnuByMedia");
        QCOMPARE(m_program->state.MediaCriteria, QString());
        QCOMPARE(m_program->state.MediaFormula, QString());
        verifyShows("WHERE Artist >= 'M'");
        click("MnuByArtist");
        verifyTicks(false, false, false);
        QCOMPARE(m_program->state.RecordSourceSql, QueryBuilder::allRecords().text());
        verifyShows(QString());
        // The one box is the question for the artist at the start; switching off asked nothing.
        QCOMPARE(m_program->prompts.shown().size(), 1);
    }

    void resetClearsEverythingButTheMode() {
        chooseArtist("M");
        chooseMedia({false, true, false});
        // The category comes last and is Other, so that the mode is Category and the kind is
        // ExclusionList before the reset. Only then do the checks below show that the kind goes
        // back to SingleName while the mode stays.
        chooseCategory(9);
        verifyTicks(true, true, true);
        click("MnuResetCriteria");
        verifyTicks(false, false, false);
        QCOMPARE(m_program->state.ArtistCriteria, QString());
        QCOMPARE(m_program->state.CategoryCriteria, QString());
        QCOMPARE(m_program->state.CategoryCriteriaKind, Kind::SingleName);
        QCOMPARE(m_program->state.MediaCriteria, QString());
        QCOMPARE(m_program->state.MediaFormula, QString());
        QCOMPARE(m_program->state.CriteriaMode, CriteriaMode::Category);
        // The SQL is written out here, where other tests compare with QueryBuilder::allRecords(),
        // so a change to that text itself is noticed as well.
        QCOMPARE(m_program->state.RecordSourceSql,
                 QStringLiteral("SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title"));
        verifyShows(QString());
        activateMainWindow();
        verifyTicks(false, false, false);
    }

    void aSecondOpeningShowsNothingOfTheFirst() {
        chooseCategory(3);
        QCOMPARE(m_program->state.CategoryCriteria, QStringLiteral("Blues"));
        // The item has to be switched off first: while it is ticked, the next click would not open
        // a dialog.
        click("MnuByCategory"); // off again
        chooseMedia({true, false, true});
        QVERIFY(m_program->form->findChildren<Form2*>()
                    .isEmpty()); // each dialog is discarded on closing
        click("MnuByMedia");

        // Starts at a value that is neither an option nor the -1 for none, so the comparison also
        // fails when the callback never ran.
        int selected = -2;
        whenCriteriaDialogOpens([&selected](Form2& dialog) {
            selected = dialog.Opt1Group()->selectedIndex();
            dialog.CmdOK()->click();
        });
        click("MnuByCategory");
        QCOMPARE(selected, -1);
        QCOMPARE(m_program->state.CategoryCriteria, QString());

        QList<bool> checked;
        QStringList captions;
        whenCriteriaDialogOpens([&](Form2& dialog) {
            checked = {dialog.ChkCD()->isChecked(), dialog.ChkLP()->isChecked(),
                       dialog.ChkCassette()->isChecked()};
            for (int i = 0; i < 10; ++i)
                captions << dialog.Opt1(i)->caption();
            dialog.CmdOK()->click();
        });
        click("MnuByMedia");
        QCOMPARE(checked, (QList<bool>{false, false, false}));
        // The dialog had been opened for categories just before, so empty captions show that this
        // one was built anew and not used again. An unrun callback would leave the list empty and
        // fail too.
        QCOMPARE(captions, QStringList(10, QString()));
        QCOMPARE(m_program->state.MediaCriteria, QString());
        activateMainWindow();
        verifyTicks(false, false, false);
    }

    void reportsACatalogueThatCannotBeReopened_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("file gone") << false;
        QTest::newRow("table without the media fields") << true;
    }

    void reportsACatalogueThatCannotBeReopened() {
        QFETCH(bool, replaced);
        const QString catalogue = m_program->folder.catalogue();
        const QString aside = m_program->folder.file("aside.mdb");
        // The file is moved, not deleted, so that it can be put back at the end. In one row
        // nothing takes its place; in the other a table without CD does, so the file opens but the
        // query on that field fails.
        QVERIFY(QFile::rename(catalogue, aside));
        if (replaced)
            Database::createCatalogue(
                catalogue, "CREATE TABLE Audio (Artist TEXT, Title TEXT, Category TEXT)");

        // The message must be announced before the choice, as it appears while the records are
        // queried during that click.
        m_program->prompts.expectMessage(Prompts::Ok);
        chooseMedia({true, false, false});
        QCOMPARE(m_program->prompts.shown().size(), 1);
        const ScriptedPrompts::ShownBox box = m_program->prompts.shown().first();
        // The frame of the message, from "Error! " to the closing quote, takes 9 characters. More
        // than 10 means that there are at least two characters of actual reason between the
        // quotes.
        QVERIFY2(box.text.startsWith("Error! \"") && box.text.endsWith(u'"') &&
                     box.text.size() > 10,
                 qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("Korvanel"));
        QCOMPARE(box.style, int(Prompts::OkExclamation));
        // The criterion stands as its check mark says; the window goes on.
        activateMainWindow();
        verifyTicks(false, false, true);
        QCOMPARE(m_program->state.MediaCriteria, QStringLiteral("Audio.CD = True"));
        // After the failure there must be no record set at all, so that records of the earlier
        // query are not taken for the answer to this one.
        QVERIFY(!m_program->form->Data1()->recordSet());

        // Once the catalogue is back, switching the criterion off shows the records again.
        QFile::remove(catalogue);
        QVERIFY(QFile::rename(aside, catalogue));
        click("MnuByMedia");
        verifyTicks(false, false, false);
        verifyShows(QString());
        QCOMPARE(m_program->prompts.shown().size(), 1);
    }

    // A requery may keep the window's connection, but never past a change another program made.
    void aCriterionFindsTheFileAsItIsNow_data() {
        QTest::addColumn<bool>("madeReadOnly");
        QTest::newRow("row another program inserted") << false;
        QTest::newRow("file made read-only") << true;
    }

    void aCriterionFindsTheFileAsItIsNow() {
        QFETCH(bool, madeReadOnly);
        chooseMedia({true, false, false});
        // The fields can be edited before the change, so a read-only field later on comes from the
        // new query.
        QVERIFY(!m_program->form->Text1()->isReadOnly());
        const QString catalogue = m_program->folder.catalogue();
        // The permissions are kept to be put back, and that happens before the comparisons: a
        // failed one returns at once and would leave the file read-only.
        const QFile::Permissions writable = QFile::permissions(catalogue);
        if (madeReadOnly)
            QVERIFY(QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::ReadGroup));
        else
            m_program->folder.execute("INSERT INTO Audio (Artist, Title, Category, CD) "
                                      "VALUES ('Édith Piaf', 'La Vie en rose', 'World', 1)");
        chooseArtist("E");
        // Read while the file is still protected, since the next line makes it writable again.
        const bool readOnly = m_program->form->Text1()->isReadOnly();
        QVERIFY(QFile::setPermissions(catalogue, writable));
        QCOMPARE(readOnly, madeReadOnly);
        // Among the records with a CD, the first from "E" on is m83, since the digit 8 sorts
        // before the i of Miles. The inserted record must come before it, with É sorted near E.
        // verifyShows would not do here: the reference query compares bytes and puts É after z.
        QCOMPARE(m_program->form->Text1()->text(),
                 madeReadOnly ? QStringLiteral("m83") : QStringLiteral("Édith Piaf"));
    }

    void resetReportsACatalogueThatCannotBeReopened() {
        chooseArtist("M");
        chooseCategory(0);
        // The criteria are cleared although the query fails, so the state and the marks agree even
        // while no records can be shown. The two boxes counted below are the question for the
        // artist and the error.
        QVERIFY(QFile::remove(m_program->folder.catalogue()));
        m_program->prompts.expectMessage(Prompts::Ok);
        click("MnuResetCriteria");
        QCOMPARE(m_program->prompts.shown().size(), 2);
        QCOMPARE(m_program->prompts.shown().last().style, int(Prompts::OkExclamation));
        verifyTicks(false, false, false);
        QCOMPARE(m_program->state.ArtistCriteria, QString());
        QCOMPARE(m_program->state.CategoryCriteria, QString());
        QCOMPARE(m_program->state.RecordSourceSql, QueryBuilder::allRecords().text());
    }

    // The marks follow the dialog as soon as it has closed, whether or not the window system
    // activates the main window again.
    void marksFollowTheDialogWithoutActivation_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("closing");
        // Two commands with three ways of closing give six rows. None of them makes a choice, so
        // no mark may be left whichever way the dialog goes.
        for (const char* command : {"MnuByCategory", "MnuByMedia"}) {
            for (const char* closing : {"Cancel", "OK with nothing chosen", "Escape"})
                QTest::addRow("%s, %s", command, closing) << command << closing;
        }
    }

    void marksFollowTheDialogWithoutActivation() {
        QFETCH(QString, command);
        QFETCH(QString, closing);
        // The filter goes on the main window before the dialog opens, so the activation that
        // follows the closing is already held back. It is taken off by itself when the object goes
        // out of scope.
        NoActivation noActivation;
        m_program->form->installEventFilter(&noActivation);
        whenCriteriaDialogOpens([closing](Form2& dialog) {
            if (closing == "Cancel")
                dialog.CmdCancel()->click();
            else if (closing == "Escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.CmdOK()->click();
        });
        click(qPrintable(command));
        // There is no activateMainWindow before this check, unlike in the other tests: the marks
        // must be right as soon as the click returns.
        verifyTicks(false, false, false);
    }
};

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
