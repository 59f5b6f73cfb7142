// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "app/StartUp.h"
#include "app/StatusBarLayout.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSFrame.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"
#include "records/CatalogueTable.h"
#include "state/ProgramState.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedPrompts.h"
#include "support/SelectionText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Compared character for character with the message box text, so the two blanks between the
// sentences count.
const QString fatalText = QStringLiteral(
    "The File KORVANEL.INI is missing or corrupted.  Load the file from the distribution disk.");

// Puts the lines under the section header and ends the last one with a line break: {"A=1", "B=2"}
// becomes "[KORVANEL]\nA=1\nB=2\n". Lines are passed on unchecked, so a test can hand in odd or
// incomplete keys.
QString iniWith(const QStringList& lines) {
    return QStringLiteral("[KORVANEL]\n") + lines.join(u'\n') + u'\n';
}

// Element i holds the line for key i; tests rely on this when they remove or replace one entry by
// its index. There are nine keys for ten options, since the caption of Opt1(9) does not come from
// the INI file.
QStringList nineKeys() {
    QStringList lines;
    for (int i = 0; i < 9; ++i)
        lines << QStringLiteral("Category%1=Name %1").arg(i);
    return lines;
}

} // namespace

// Drives the whole main window against a program folder of its own. A test fills the folder,
// queues the answers to the message boxes it expects, calls start() and then reads the window, the
// program state and the boxes shown through m_program. The answers must be queued before start(),
// because the boxes come up while it runs. The tests that need a window without the usual start-up
// call form() instead.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    // A fresh main window whose start-up the test runs itself.
    Form1& form() {
        // The window is kept in m_program, so the reference stays good until cleanup() resets it;
        // a second call in the same test would replace the window and leave the first reference
        // dangling.
        m_program->form = MainWindowHost::buildMainWindow(m_program->state, m_program->prompts,
                                                          m_program->reportConnections, nullptr);
        return *m_program->form;
    }

    // False means that start-up ended early. The window is in m_program->form either way, and the
    // failure tests look at it afterwards.
    bool start() { return m_program->start(); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the folder or state of another. The new program is built before the previous one is
    // destroyed.
    void init() { m_program = std::make_unique<ProgramUnderTest>(); }

    void cleanup() {
        // A queued answer that no box asked for fails the test here, even if its own checks
        // passed. A failing QVERIFY returns at once and skips the reset below; the window then
        // lasts until m_program is replaced.
        QVERIFY(m_program->prompts.allAnswersUsed());
        // The window was built on the state and prompts of m_program, so it goes first, while they
        // still exist.
        m_program->form.reset();
    }

    void startsWithCategoriesAndTheFirstRecord() {
        // The lines vary what the reader must accept: keys in another letter case, blanks around
        // the equals sign and after the value, and an empty value. "NONE" in capitals is an
        // ordinary name here, whereas "none" in small letters ends start-up in
        // endsOnAnIncompleteIniFile.
        m_program->folder.writeIni(iniWith({"Category0=&Rock", "category1 = R&&B ", "CATEGORY2=",
                                            "Category3=NONE", "Category4=Jazz", "Category5=Folk",
                                            "Category6=Soul", "Category7=World", "Category8=Pop"}));
        m_program->folder.addRecord("Miles Davis", "Kind of Blue", "Jazz", true, false, false);
        m_program->folder.addRecord("ABBA", "Arrival", "Rock", true, false, false);
        QVERIFY(start());
        QCOMPARE(m_program->prompts.shown().size(), 0);
        QCOMPARE(m_program->form->Opt1(0)->caption(), QStringLiteral("&Rock"));
        QCOMPARE(m_program->form->Opt1(1)->caption(), QStringLiteral("R&&B"));
        QCOMPARE(m_program->form->Opt1(9)->caption(), QStringLiteral("Oth&er"));
        // The names are the captions without any ampersand: "&Rock" gives "Rock", and "R&&B" gives
        // "RB", not the "R&B" that the caption displays.
        const std::array<QString, 10> names{"Rock", "RB",   "",      "NONE", "Jazz",
                                            "Folk", "Soul", "World", "Pop",  "Other"};
        QCOMPARE(m_program->state.CategoryNames, names);
        QCOMPARE(m_program->state.AppDir, m_program->folder.path() + u'/');
        QCOMPARE(m_program->form->Data1()->DatabasePath(), m_program->folder.catalogue());
        // Only the beginning is compared; what follows the greeting is left open.
        QVERIFY(m_program->form->pnlStatus()->caption().startsWith(
            QStringLiteral("Welcome to Korvanel! ")));
        // The table in its own order: the first record added comes first.
        QCOMPARE(m_program->form->Text1()->text(), QStringLiteral("Miles Davis"));
        QCOMPARE(m_program->form->Text2()->text(), QStringLiteral("Kind of Blue"));
        QCOMPARE(m_program->form->pos(), QPoint(0, 0));
    }

    // namesRead is the number of options that got a caption before reading stopped. Keys are read
    // in order, so without key 5 the options 0 to 4 are filled, and keys 6 to 8 are not used
    // although the file has them.
    void endsOnAnIncompleteIniFile_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("namesRead");
        QStringList withoutFive = nineKeys();
        withoutFive.removeAt(5);
        QStringList noneAtTwo = nineKeys();
        noneAtTwo[2] = QStringLiteral("Category2=none");
        QTest::newRow("missing file") << QString() << 0;
        QTest::newRow("missing section") << "[OTHER]\n" + nineKeys().join(u'\n') << 0;
        QTest::newRow("missing key 5") << iniWith(withoutFive) << 5;
        QTest::newRow("value none") << iniWith(noneAtTwo) << 2;
        // "Category 0" with a blank is not the key "Category0", so even the first lookup finds
        // nothing.
        QTest::newRow("blank-separated keys")
            << iniWith(nineKeys().replaceInStrings("Category", "Category ")) << 0;
    }

    void endsOnAnIncompleteIniFile() {
        QFETCH(QString, ini);
        QFETCH(int, namesRead);
        // An empty text stands for no file at all, so the INI file the folder starts with is
        // removed rather than emptied.
        if (ini.isEmpty())
            QFile::remove(m_program->folder.file("KORVANEL.INI"));
        else
            m_program->folder.writeIni(ini);
        // A row another program wrote, which any opening would put in order in the file.
        m_program->folder.addRecord("Nico", "Chelsea Girl", "Folk", false, true, false);
        m_program->folder.execute(QStringLiteral("INSERT INTO Audio (Artist) VALUES ('Nico')"));
        // Taken after both rows are in and before start-up, so the later comparison shows any
        // write that start-up makes to the catalogue.
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        m_program->prompts.expectMessage(Prompts::Ok);
        QVERIFY(!start());
        QCOMPARE(m_program->prompts.shown().size(), 1);
        QCOMPARE(m_program->prompts.shown().at(0).text, fatalText);
        QCOMPARE(m_program->prompts.shown().at(0).title, QStringLiteral("APPLICATION ERROR"));
        QCOMPARE(m_program->prompts.shown().at(0).style, int(Prompts::OkStop));
        QVERIFY(!m_program->form->Data1()->recordSet()); // the catalogue was never opened
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
        // For namesRead 5, options 0 to 4 must have a caption and 5 to 8 must have none. Option 9
        // is left out, as its caption is not read from the file.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(m_program->form->Opt1(i)->caption().isEmpty(), i >= namesRead);
    }

    // On a file system that tells letter case apart, the renamed INI file is found only if the
    // search ignores case. The artist also takes a letter outside ASCII through the catalogue into
    // the text box.
    void findsItsFilesWhateverTheirLetterCase() {
        QFile::rename(m_program->folder.file("KORVANEL.INI"),
                      m_program->folder.file("korvanel.ini"));
        m_program->folder.addRecord("Björk", "Post", "Rock", true, false, false);
        QVERIFY(start());
        QCOMPARE(m_program->form->Text1()->text(), QStringLiteral("Björk"));
    }

    void endsInOrderWithoutACatalogue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The length is given because the text contains zero bytes: 15 characters and 3 zeros make
        // 18. Without it the array would end at the first zero.
        QTest::newRow("foreign") << QByteArray("Standard Jet DB\0\0\0", 18) << true;
    }

    void endsInOrderWithoutACatalogue() {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = m_program->folder.catalogue();
        QFile::remove(path);
        // The file object closes at the end of this block, so the content is on disk before
        // start-up opens the catalogue.
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        m_program->prompts.expectMessage(Prompts::Ok);
        QVERIFY(!start());
        // value(0) gives an empty box if none was shown, so the test then fails on the text below
        // instead of reading past the end of the list.
        const ScriptedPrompts::ShownBox box = m_program->prompts.shown().value(0);
        QVERIFY2(box.text.contains(m_program->folder.path()), qPrintable(box.text));
        QCOMPARE(box.style, int(Prompts::OkStop));
        // Start-up must neither create a missing catalogue nor change one it cannot use.
        QCOMPARE(QFile::exists(path), exists);
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), content);
    }

    // Elsewhere AppDir is the folder with a separator added; for "/" that would make "//". The run
    // ends on the missing INI file, yet AppDir and the database path are checked, so both must be
    // set before that point.
    void appDirOfTheRootHasOneSeparator() {
        m_program->prompts.expectMessage(Prompts::Ok); // there is no INI file in the root
        QVERIFY(!StartUp(form(), m_program->state, m_program->prompts).run(QStringLiteral("/")));
        QCOMPARE(m_program->state.AppDir, QStringLiteral("/"));
        QCOMPARE(m_program->form->Data1()->DatabasePath(), "/" + ProgramFiles::CatalogueName);
    }

    void hasTheMenuTree() {
        Form1& f = form();
        const QList<std::pair<QString, QString>> items = {{"MnuFile", "&File"},
                                                          {"MnuRefresh", "&Refresh File"},
                                                          {"MnuCompact", "&Compact File"},
                                                          {"mnuPrint", "&Print"},
                                                          {"MnuExit", "E&xit"},
                                                          {"MnuLimits", "&Limit Records Retrieved"},
                                                          {"MnuSetCriteria", "&Set Criteria"},
                                                          {"MnuByArtist", "By &Artist"},
                                                          {"MnuByCategory", "By &Category"},
                                                          {"MnuByMedia", "By &Media Type"},
                                                          {"MnuResetCriteria", "&Reset Criteria"},
                                                          {"MnuAbout", "A&bout"}};
        for (const auto& [name, caption] : items) {
            QAction* action = f.menuItem(name);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->text(), caption);
            QVERIFY(action->isEnabled());
            QVERIFY(!action->isChecked());
        }
        QList<QString> top;
        // The menu bar lists only its own entries, not those of the submenus, so this also fixes
        // which items stand at the top and in what order.
        for (QAction* action : f.menuBar()->actions())
            top << action->objectName();
        QCOMPARE(top, (QList<QString>{"MnuFile", "MnuLimits", "MnuAbout"}));
        QVERIFY(!f.menuItem("MnuAbout")->menu());
        QCOMPARE(f.menuItem("MnuSetCriteria")->menu()->actions().size(), 3);
    }

    // Widths are in twips. For 8070 the values are 8070 - 510 - 300 = 7260, 7260 - 540 - 50 =
    // 6670, 6670 - 840 - 50 = 5780 and 5780 - 300 = 5480. In the last row the left edge of the
    // time pane may go negative, but the status width stops at 0 instead of becoming -590.
    void placesTheStatusPanesFromTheRight_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("normal width") << 8070 << QList<int>{7260, 6670, 5780, 5480};
        QTest::newRow("wider") << 12070 << QList<int>{11260, 10670, 9780, 9480};
        QTest::newRow("narrowest") << 2590 << QList<int>{1780, 1190, 300, 0};
        QTest::newRow("too narrow") << 2000 << QList<int>{1190, 600, -290, 0};
    }

    void placesTheStatusPanesFromTheRight() {
        QFETCH(int, width);
        QFETCH(QList<int>, expected);
        const StatusBarLayout layout = StatusBarLayout::forWindowWidth(width, 510, 540, 840);
        QCOMPARE((QList<int>{layout.numLeft, layout.capsLeft, layout.timeLeft, layout.statusWidth}),
                 expected);
    }

    void followsTheWindowState() {
        // At 96 DPI a pixel is 15 twips, so 8070 twips are 538 pixels.
        if (Twips::toPixels(1440) != 96)
            QSKIP("the pane positions are checked at 96 DPI");
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.isMaximized());
        QCOMPARE(f.pnlStatus()->font().pointSizeF(), 9.75);
        f.showNormal();
        QTRY_VERIFY(!f.isMaximized());
        // resize() sets the size without the window frame, so the frame's share is taken off to
        // make the outer width 8070 twips.
        f.resize(Twips::toPixels(8070) - (f.frameGeometry().width() - f.width()), f.height());
        QTRY_COMPARE(f.pnlNum()->x(), Twips::toPixels(7260));
        QCOMPARE(f.pnlCaps()->x(), Twips::toPixels(6670));
        QCOMPARE(f.pnlTime()->x(), Twips::toPixels(5780));
        QCOMPARE(f.pnlStatus()->width(), Twips::toPixels(5480));
        QCOMPARE(f.pnlStatus()->font().pointSizeF(), 8.25);
        QCOMPARE(f.pnlBar()->width(), f.centralWidget()->width());
        // Minimising must leave the font and the panes as they were in the normal state, so the
        // position is noted first.
        const QPoint numAt = f.pnlNum()->pos();
        f.showMinimized();
        QTRY_VERIFY(f.isMinimized());
        QCOMPARE(f.pnlStatus()->font().pointSizeF(), 8.25);
        QCOMPARE(f.pnlNum()->pos(), numAt);
    }

    void tabsThroughTheEntryControls() {
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.show();
        // A widget gets keyboard focus only in the active window; without this, focusWidget()
        // could be null and the key would have no receiver.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Text1()->setFocus();
        // Of the ten options only 3 and 8 are stops, the check boxes and Data1 are passed over,
        // and the last Tab wraps round to Text1.
        const QList<QWidget*> expected{f.Text2(), f.CmdAdd(), f.CmdUpdate(), f.CmdDelete(),
                                       f.Opt1(3), f.Opt1(8),  f.Text1()};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QVERIFY(f.Image1()->isHidden());
        QVERIFY(f.Image2()->isHidden());
        QVERIFY(f.Data1()->isVisible());
    }

    void showsScreenReadersWhatTheUserSees() {
        QVERIFY(start());
        Form1& f = *m_program->form;
        // Qt owns the interfaces returned here, so the test must not delete them.
        auto accessible = [](QObject* object) {
            return QAccessible::queryAccessibleInterface(object);
        };
        QCOMPARE(accessible(f.Text1())->text(QAccessible::Name), QStringLiteral("Artist Name"));
        QCOMPARE(accessible(f.Text2())->text(QAccessible::Name), QStringLiteral("Release Title"));
        QAccessibleInterface* other = accessible(f.Opt1(9));
        QCOMPARE(other->role(), QAccessible::RadioButton);
        QCOMPARE(other->text(QAccessible::Name), QStringLiteral("Other"));
        QVERIFY(!other->state().checked);
        f.Opt1(9)->setChecked(true);
        // state() is asked anew, so the same interface must report the change made after it was
        // fetched.
        QVERIFY(other->state().checked);
        QCOMPARE(accessible(f.ChkCD())->role(), QAccessible::CheckBox);
        QCOMPARE(accessible(f.pnlStatus())->text(QAccessible::Name), f.pnlStatus()->caption());
    }

    // The options and check boxes are members of their frames for screen readers; the frames as
    // their parents change no font, colour, clipping or stacking: the window looks exactly as
    // with every control straight on the client area.
    void groupingKeepsEveryPixel() {
        m_program->folder.addRecord("Abba", "Arrival", "Rock", true, false, false);
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.resize(Twips::toPixels(8070), Twips::toPixels(5340));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QWidget* client = f.centralWidget();
        const QImage grouped = client->grab().toImage();
        auto* media = client->findChild<SSFrame*>(QStringLiteral("Frame3D1"));
        auto* category = client->findChild<SSFrame*>(QStringLiteral("Frame3D2"));
        QVERIFY(media && category && category->parentWidget() == media);
        // Frame3D2 is itself a direct child of Frame3D1, so its members are taken out first and
        // the frame then follows as a member of Frame3D1. findChildren returns a list of its own,
        // which reparenting does not disturb.
        for (SSFrame* frame : {category, media}) {
            for (QWidget* member : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // The position must be worked out before setParent(), while the member still
                // stands in its frame. setParent() also hides the widget, hence the show() below.
                const QPoint onClient = member->mapTo(client, QPoint(0, 0));
                member->setParent(client);
                member->move(onClient);
                member->show();
            }
        }
        // Each lower() puts its widget at the very bottom, so Frame3D1 ends up beneath Frame3D2.
        // The other order would let Frame3D1 cover it.
        category->lower();
        media->lower();
        // The status bar stays above the controls it may cover in a small window.
        f.pnlBar()->raise();
        QCOMPARE(category->parentWidget(), client);
        QCOMPARE(client->grab().toImage(), grouped);
    }

    void savesTypedTextWhenTheUserMoves() {
        m_program->folder.addRecord("Abba", "Arrival", "Rock", true, false, false);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", false, true, false);
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // With everything selected, the typed text replaces the old name instead of being added to
        // it.
        f.Text1()->selectAll();
        QTest::keyClicks(f.Text1(), "ABBA");
        auto* next = f.Data1()->findChild<QToolButton*>("Data1Next");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(f.Text1()->text(), QStringLiteral("Blur"));
        QTest::mouseClick(next, Qt::LeftButton); // the last record stays current
        QCOMPARE(f.Text1()->text(), QStringLiteral("Blur"));
        QTest::mouseClick(f.Data1()->findChild<QToolButton*>("Data1First"), Qt::LeftButton);
        QCOMPARE(f.Text1()->text(), QStringLiteral("ABBA"));
        // The record set is closed before the file is opened a second time, so the checks read
        // what was stored and not what the window shows.
        f.Data1()->CloseRecordSet();
        Database check(m_program->folder.catalogue(), CatalogueTable::shape());
        RecordSet set(check, SelectionText::of("Audio"));
        QCOMPARE(set.FieldValue("Artist").toString(), QStringLiteral("ABBA"));
        QCOMPARE(set.FieldValue("Title").toString(), QStringLiteral("Arrival"));
    }

    void savesTypedTextWhenTheRecordsAreClosed() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", false, true, false);
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Text2()->selectAll();
        QTest::keyClicks(f.Text2(), "Parklife (Remastered)");
        // No move comes between typing and closing, so the closing itself has to store the text.
        f.Data1()->CloseRecordSet(); // as Refresh, a new selection, compaction and Exit do
        Database check(m_program->folder.catalogue(), CatalogueTable::shape());
        RecordSet set(check, SelectionText::of("Audio"));
        QCOMPARE(set.FieldValue("Title").toString(), QStringLiteral("Parklife (Remastered)"));
    }

    // Each category caption of the delivered INI file gives its access key to its option alone:
    // no menu, button (the Delete button with either caption), check box, frame, label or other
    // option of the window uses it.
    void deliveredCategoryCaptionsHaveAccessKeysOfTheirOwn() {
        QVERIFY(start());
        Form1& f = *m_program->form;
        QStringList others;
        for (QAction* action : f.menuBar()->actions())
            others << action->text();
        // This list contains the options themselves, so each category's own caption is counted
        // once below; that is why the expected number of users is 1 and not 0.
        for (QAbstractButton* button : f.findChildren<QAbstractButton*>())
            others << button->text();
        // The Delete button shows one caption at a time, so its other one is added by hand.
        others << QStringLiteral("&Cancel");
        for (QGroupBox* frame : f.findChildren<QGroupBox*>())
            others << frame->title();
        for (QLabel* label : f.findChildren<QLabel*>())
            others << label->text();
        for (int i = 0; i < 9; ++i) {
            const QString caption = f.Opt1(i)->caption();
            // "&Rock" gives Alt+R. A caption without an access key gives an empty sequence, which
            // would match every other text without one, so it is refused first.
            const QKeySequence key = QKeySequence::mnemonic(caption);
            QVERIFY2(!key.isEmpty(), qPrintable(caption));
            int users = 0;
            for (const QString& other : others) {
                if (QKeySequence::mnemonic(other) == key)
                    ++users;
            }
            QVERIFY2(users == 1,
                     qPrintable(QStringLiteral("%1 shares its access key").arg(caption)));
        }
    }

    // Restored, the window's outer size is its normal size: the status panes stand where the
    // formula puts them for 8070 twips, and the status bar leaves both frames uncovered.
    void restoresToItsNormalOuterSize() {
        if (Twips::toPixels(1440) != 96)
            QSKIP("the placements are checked at 96 DPI");
        QVERIFY(start());
        Form1& f = *m_program->form;
        f.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.isMaximized());
        // Noted before restoring, to show at the end that maximising again brings the pane back to
        // the same place.
        const QPoint maximisedNum = f.pnlNum()->pos();
        f.showNormal();
        QTRY_VERIFY(!f.isMaximized());
        // The window system may apply the new size later, so this check waits; those after it rely
        // on the size having settled.
        QTRY_COMPARE(f.frameGeometry().width(), Twips::toPixels(8070));
        QVERIFY(f.frameGeometry().height() >= Twips::toPixels(5340));
        QCOMPARE(f.frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(f.pnlNum()->x(), Twips::toPixels(7260));
        QCOMPARE(f.pnlCaps()->x(), Twips::toPixels(6670));
        QCOMPARE(f.pnlTime()->x(), Twips::toPixels(5780));
        QCOMPARE(f.pnlStatus()->width(), Twips::toPixels(5480));
        // bottom() is the last row inside the rectangle, y + height - 1, hence the 1 taken off the
        // client height.
        QCOMPARE(f.pnlBar()->geometry().bottom(), f.centralWidget()->height() - 1);
        for (SSFrame* frame : f.findChildren<SSFrame*>())
            QVERIFY2(f.pnlBar()->y() > frame->geometry().bottom(), qPrintable(frame->objectName()));

        f.showMaximized();
        QTRY_VERIFY(f.isMaximized());
        QTRY_COMPARE(f.pnlNum()->pos(), maximisedNum);
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the private slots as
// tests.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
