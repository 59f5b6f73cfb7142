// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "maintenance/MaintenanceMenu.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"
#include "records/CatalogueTable.h"
#include "state/CriteriaMode.h"
#include "state/ProgramState.h"
#include "support/CatalogueRows.h"
#include "support/MenuItems.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedPrompts.h"
#include "support/SelectionText.h"
#include "support/WithoutWritePermission.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sqlite3.h>

namespace {

const QString question = QStringLiteral("Are you sure you want to compact the Database?");
const QString questionTitle = QStringLiteral("You Have Selected Compact File");
const QString compactTitle = QStringLiteral("Compact Database File");
const QString compacted = QStringLiteral("The Database file has been compacted and refreshed.");
const QString ordered = QStringLiteral(" ORDER BY Audio.Artist, Audio.Title");

// This moves the set's own position and leaves it at the end, so a caller must not count on the
// current record afterwards.
QStringList artistsOf(RecordSet& set) {
    QStringList artists;
    for (set.MoveToFirst(); !set.AtEnd(); set.MoveToNext())
        artists << set.FieldValue(QStringLiteral("Artist")).toString();
    return artists;
}

// Scripted prompts that also note, at every box, whether the main window was open and whether
// the busy cursor was showing.
class WatchingPrompts : public ScriptedPrompts {
public:
    // Not owned. init() sets it only after the host exists, because the host is built with these
    // prompts, and messageBox() copes with null until then.
    MainWindowHost* host = nullptr;
    // Both lists get one entry per message box, in the order of the boxes, so the first entry
    // describes the first box.
    QList<bool> mainWindowOpen;
    QList<bool> busyCursor;

    // The state is noted before the call goes on to the scripted answer, so it is what the user
    // would see as the box opens.
    Answer messageBox(const QString& text, const QString& title, Style style) override {
        mainWindowOpen << (host && host->mainWindow());
        // overrideCursor() is null when no override is set, which counts as not busy.
        const QCursor* cursor = QApplication::overrideCursor();
        busyCursor << (cursor && cursor->shape() == Qt::WaitCursor);
        return ScriptedPrompts::messageBox(text, title, style);
    }
};

} // namespace

// Each test runs the real main window on a fresh folder with three records. Answers are queued
// with expectMessage() before the command that asks for them, then the menu item is triggered, and
// the boxes, the files on disk and the reopened window are checked. Compact File only begins the
// work: the main window is closed, the question asked and the main window opened again later, from
// the event loop.
class TestMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<WatchingPrompts> m_prompts;
    // Declared last and so destroyed first, ahead of the state and prompts it was built with.
    std::unique_ptr<MainWindowHost> m_host;

    // Needs an open main window. A compaction replaces the window by a new object, so a reference
    // from here must not be used across compact().
    Form1& mainWindow() { return *m_host->mainWindow(); }

    // Hidden windows are found as well, so a result does not mean that the window is on screen.
    // Null means that it has not been made or has been destroyed.
    QWidget* compactWindow() const {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("Form4"))
                return window;
        }
        return nullptr;
    }

    // Gives each criterion a value other than the cleared one, so that verifyCriteriaCleared() can
    // tell a reset from a field that was empty all along.
    void setEveryCriterion() {
        m_state->CriteriaMode = CriteriaMode::Media;
        m_state->ArtistCriteria = QStringLiteral("M");
        m_state->CategoryCriteria = QStringLiteral("'Rock' AND Audio.Category <> 'Jazz'");
        m_state->CategoryCriteriaKind = ProgramState::CategoryKind::ExclusionList;
        m_state->MediaCriteria = QStringLiteral("Audio.CD = True");
        m_state->MediaFormula = QStringLiteral("{Audio.CD} = True");
    }

    void verifyCriteriaCleared() {
        QCOMPARE(m_state->ArtistCriteria, QString());
        QCOMPARE(m_state->CategoryCriteria, QString());
        QCOMPARE(m_state->CategoryCriteriaKind, ProgramState::CategoryKind::SingleName);
        QCOMPARE(m_state->MediaCriteria, QString());
        QCOMPARE(m_state->MediaFormula, QString());
        // The mode is the exception: the Media set by setEveryCriterion() has to survive the
        // compaction.
        QCOMPARE(m_state->CriteriaMode, CriteriaMode::Media);
    }

    // Chooses Compact File and waits until the main window is back and the compact window gone.
    void compact() {
        QCOMPARE(MenuItems::trigger(mainWindow(), "MnuCompact"), QString());
        QVERIFY(compactWindow());
        // The command returns before the work is done, so the condition is polled while the event
        // loop runs. It also holds after a refusal or a failure, as the main window comes back
        // then too.
        QTRY_VERIFY(m_host->mainWindow() && compactWindow()->isHidden());
    }

    void verifyBox(int index, const QString& text, const QString& title, Prompts::Style style) {
        // Checked first, so that a box that was not shown fails the test instead of being read
        // past the end of the list.
        QVERIFY(index < m_prompts->shown().size());
        const ScriptedPrompts::ShownBox& box = m_prompts->shown().at(index);
        QCOMPARE(box.text, text);
        QCOMPARE(box.title, title);
        QCOMPARE(box.style, int(style));
    }

private slots:
    // Abba comes first in the order by artist, so tests recognise a freshly opened window by that
    // name in Text1. The host needs the state and the prompts, which are therefore made before it.
    void init() {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->addRecord("Abba", "Arrival", "Rock", true, false, false);
        m_folder->addRecord("Miles Davis", "Kind of Blue", "Jazz", true, true, false);
        m_folder->addRecord("Nina Simone", "Pastel Blues", "Jazz", false, true, true);
        m_state = std::make_unique<ProgramState>();
        m_prompts = std::make_unique<WatchingPrompts>();
        m_host = std::make_unique<MainWindowHost>(*m_state, *m_prompts, m_folder->path());
        m_prompts->host = m_host.get();
        QVERIFY(m_host->openMainWindow());
    }

    void cleanup() {
        QVERIFY(m_prompts->allAnswersUsed());
        // The host has to go before the next init() replaces the state and the prompts it works
        // with.
        m_host.reset();
        // The compact window, even when hidden, must not outlive the host, or the next test would
        // find the old one.
        QVERIFY(!compactWindow());
    }

    // The compaction would leave a writable new file and a backup in a folder the user may not
    // write: the catalogue stays as it is, and the user is told why.
    void readOnlyCatalogueIsNotCompacted_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file without write permission") << false;
        QTest::newRow("folder without write permission") << true;
    }

    void readOnlyCatalogueIsNotCompacted() {
        QFETCH(bool, folder);
        const QStringList filesBefore = QDir(m_folder->path()).entryList(QDir::Files);
        const QByteArray before = m_folder->bytes("korvanel.mdb");
        // Mode 0555 lets a folder be listed and entered and 0444 lets a file be read, but neither
        // allows writing.
        const WithoutWritePermission readOnly(folder ? m_folder->path() : m_folder->catalogue(),
                                              folder ? 0555 : 0444);
        // Read after the permission was taken away, so the comparison below shows that the program
        // did not change the restricted mode.
        const QFile::Permissions mode = QFile::permissions(m_folder->catalogue());
        // The window opened the catalogue in init(), while it was still writable. Refresh opens it
        // again, and only then do the records report that they cannot be updated.
        QCOMPARE(MenuItems::trigger(mainWindow(), "MnuRefresh"), QString());
        QVERIFY(!mainWindow().Data1()->recordSet()->CanUpdate());
        m_prompts->expectMessage(Prompts::Ok);
        QCOMPARE(MenuItems::trigger(mainWindow(), "MnuCompact"), QString());
        // A single box means that the refusal came in place of the question, not after it.
        QCOMPARE(m_prompts->shown().size(), 1);
        QVERIFY2(m_prompts->shown().at(0).text.contains(MaintenanceMenu::ReadOnlyRefusal),
                 qPrintable(m_prompts->shown().at(0).text));
        // The window may not exist at all or may exist hidden; both are accepted.
        QVERIFY(!compactWindow() || compactWindow()->isHidden());
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Abba"));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(QFile::permissions(m_folder->catalogue()), mode);
        QCOMPARE(m_folder->bytes("korvanel.mdb"), before);
    }

    // A backup and a leftover copy are put beside the catalogue first, so that the test can show
    // that No leaves all three files as they were, byte for byte.
    void declinedCompactionTouchesNoFile() {
        QFile::copy(m_folder->catalogue(), m_folder->file("korvanel.bak"));
        QFile leftover(m_folder->file("mdbcmpct.mdb"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a copy from an interrupted run");
        // Closing writes the text to disk, so the snapshot below holds the real content.
        leftover.close();
        const QStringList names{"korvanel.mdb", "mdbcmpct.mdb", "korvanel.bak"};
        QList<QByteArray> before;
        for (const QString& name : names)
            before << m_folder->bytes(name);
        setEveryCriterion();
        // The pointer becomes null when the form is deleted, which proves later that the window
        // was replaced and not reused. The tick, the moved record and the status text below are
        // traces that a new window must not show.
        QPointer<Form1> first = &mainWindow();
        first->menuItem("MnuByArtist")->setChecked(true);
        first->Data1()->MoveToNext();
        first->pnlStatus()->setCaption("Record changed");

        m_prompts->expectMessage(Prompts::No);
        compact();
        QCOMPARE(m_prompts->shown().size(), 1);
        verifyBox(0, question, questionTitle, Prompts::YesNoQuestion);
        // One box, and no main window open while it was shown: the window is closed before the
        // question is asked.
        QCOMPARE(m_prompts->mainWindowOpen, QList<bool>{false});
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(m_folder->bytes(names.at(i)) == before.at(i), qPrintable(names.at(i)));
        verifyCriteriaCleared();
        QVERIFY(first.isNull());
        Form1& fresh = mainWindow();
        QVERIFY(fresh.isVisible());
        QVERIFY(fresh.isMaximized());
        QCOMPARE(fresh.Text1()->text(), QStringLiteral("Abba"));
        QVERIFY(!fresh.menuItem("MnuByArtist")->isChecked());
        QVERIFY(fresh.pnlStatus()->caption().startsWith(QStringLiteral("Welcome to Korvanel! ")));
    }

    void compactsAndRestartsOnTheCompactedFile() {
        // The snapshot and the record list are taken after this delete, because the backup has to
        // match the file as it stood when the compaction began.
        m_folder->execute("DELETE FROM Audio WHERE Artist = 'Miles Davis'");
        const QByteArray before = m_folder->bytes("korvanel.mdb");
        const QList<QStringList> records =
            CatalogueRows::read(m_folder->catalogue(), CatalogueRows::Order::ByContent);
        setEveryCriterion();
        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        compact();
        QCOMPARE(m_prompts->shown().size(), 2);
        verifyBox(0, question, questionTitle, Prompts::YesNoQuestion);
        verifyBox(1, compacted, compactTitle, Prompts::OkInformation);
        // The busy cursor is on while the files are worked on, and off once input is handled.
        QCOMPARE(m_prompts->busyCursor, QList<bool>({false, true}));
        // The cursor is still busy when the last box opens, and compact() may return before it is
        // restored, so this check retries.
        QTRY_VERIFY(!QApplication::overrideCursor());
        // The backup is the old file byte for byte, while the compacted file is compared by its
        // records only, since its bytes may differ.
        QCOMPARE(m_folder->bytes("korvanel.bak"), before);
        QCOMPARE(CatalogueRows::read(m_folder->catalogue(), CatalogueRows::Order::ByContent),
                 records);
        QVERIFY(!QFile::exists(m_folder->file("mdbcmpct.mdb")));
        verifyCriteriaCleared();
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Abba"));
        QVERIFY(mainWindow().Data1()->recordSet());
    }

    // Grey, maximised and empty; hidden between compactions and shown again for the next, which
    // asks again.
    void compactWindowIsKeptBetweenCompactions() {
        m_prompts->expectMessage(Prompts::No);
        QCOMPARE(MenuItems::trigger(mainWindow(), "MnuCompact"), QString());
        // Kept to compare after the second round, where the same object has to be found again.
        QPointer<QWidget> window = compactWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->isMaximized());
        // The compaction waits until the command has returned and the main window is closed.
        QCOMPARE(m_prompts->shown().size(), 0);
        QCOMPARE(window->windowTitle(), compactTitle);
        QCOMPARE(window->palette().color(QPalette::Window), QColor(192, 192, 192));
        QVERIFY(window->findChildren<QWidget*>().isEmpty());
        // normalGeometry() is the size the window would have when not maximised. At 15 twips to a
        // pixel that is 491 by 268.
        QCOMPARE(window->normalGeometry().size(),
                 QSize(Twips::toPixels(7365), Twips::toPixels(4020)));
        QCOMPARE(window->normalGeometry().topLeft(), QPoint(0, 0));
        // The first round has to finish before the second begins, so that the menu of the new main
        // window is used.
        QTRY_VERIFY(m_host->mainWindow() && window->isHidden());

        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        compact();
        QCOMPARE(compactWindow(), window.data());
        // The list of boxes runs on through the test: index 0 is the declined question, 1 the
        // second question and 2 the closing message.
        QCOMPARE(m_prompts->shown().size(), 3);
        verifyBox(1, question, questionTitle, Prompts::YesNoQuestion);
        verifyBox(2, compacted, compactTitle, Prompts::OkInformation);
    }

    void compactionWhileAddingDropsTheNewRecord_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("compacted") << true;
        QTest::newRow("declined") << false;
    }

    // The new record is written inside the entry's transaction, which nothing commits: closing
    // the records must roll it back before the file is let go.
    void compactionWhileAddingDropsTheNewRecord() {
        QFETCH(bool, confirmed);
        // Read before the transaction begins, so the list is what has to remain once the entry is
        // dropped.
        const QList<QStringList> records =
            CatalogueRows::read(m_folder->catalogue(), CatalogueRows::Order::ByContent);
        DataControl* data = mainWindow().Data1();
        // The transaction has to be open before SaveRecord(), or the new row would be committed at
        // once and outlive the closing.
        data->database()->BeginTransaction();
        data->BeginNewRecord();
        mainWindow().Text1()->setText("Unsaved Artist");
        mainWindow().Text2()->setText("Unsaved Title");
        data->SaveRecord();
        // A declined compaction shows the question only; a confirmed one also shows its closing
        // message and needs a second answer.
        m_prompts->expectMessage(confirmed ? Prompts::Yes : Prompts::No);
        if (confirmed)
            m_prompts->expectMessage(Prompts::Ok);
        compact();
        QCOMPARE(CatalogueRows::read(m_folder->catalogue(), CatalogueRows::Order::ByContent),
                 records);
        // Only a confirmed compaction makes a backup, and that must be without the unsaved record
        // as well.
        if (confirmed)
            QCOMPARE(CatalogueRows::read(m_folder->file("korvanel.bak"),
                                         CatalogueRows::Order::ByContent),
                     records);
        // SQLite keeps its rollback journal under the database's name plus "-journal". One left
        // behind would mean that the transaction was not ended properly.
        QVERIFY(!QFile::exists(m_folder->catalogue() + "-journal"));
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Abba"));
        QVERIFY(!mainWindow().Data1()->database()->inTransaction());
    }

    // A step that truly fails: a folder under the copy's name cannot be replaced by the copy.
    void failedCompactionSaysWhatFailedAndKeepsTheRecords() {
        // The inner folder keeps the outer one from being empty, so it cannot be removed with a
        // plain remove or rmdir either.
        QVERIFY(QDir(m_folder->path()).mkpath("mdbcmpct.mdb/inside"));
        const QByteArray before = m_folder->bytes("korvanel.mdb");
        setEveryCriterion();
        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        compact();
        QCOMPARE(m_prompts->shown().size(), 2);
        const ScriptedPrompts::ShownBox& box = m_prompts->shown().at(1);
        QCOMPARE(box.title, compactTitle);
        QCOMPARE(box.style, int(Prompts::OkExclamation));
        // The message has to name both the path that stood in the way and the file that still
        // holds the records.
        QVERIFY2(box.text.contains(m_folder->file("mdbcmpct.mdb")), qPrintable(box.text));
        QVERIFY2(box.text.contains("Your records are safe in \"" + m_folder->catalogue() + "\""),
                 qPrintable(box.text));
        QCOMPARE(m_folder->bytes("korvanel.mdb"), before);
        verifyCriteriaCleared();
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Abba"));
    }

    // The catalogue was deleted while the program ran: the compaction says so and nothing else,
    // and the start-up that follows explains why the program cannot go on.
    void compactionWithTheCatalogueGoneSaysOnlyWhatIsTrue() {
        QVERIFY(QFile::remove(m_folder->catalogue()));
        // Three answers for three boxes: the question, the report that there is nothing to
        // compact, and the start-up's refusal.
        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        m_prompts->expectMessage(Prompts::Ok);
        // compact() cannot be used here, as it waits for a main window and none comes back. The
        // number of boxes serves as the sign that all is over.
        mainWindow().menuItem(QStringLiteral("MnuCompact"))->trigger();
        QTRY_COMPARE(m_prompts->shown().size(), 3);
        const QString text = m_prompts->shown().at(1).text;
        QVERIFY2(text.contains("The catalogue file \"" + m_folder->catalogue() +
                               "\" does not exist, so there is nothing to compact."),
                 qPrintable(text));
        // The message of a failed compaction says that the records are safe, which would be untrue
        // with the file gone.
        QVERIFY2(!text.contains("safe"), qPrintable(text));
        QVERIFY(m_prompts->shown().at(2).text.contains("Korvanel cannot start without"));
        QVERIFY(!QFile::exists(m_folder->file("mdbcmpct.mdb")));
        QVERIFY(!QFile::exists(m_folder->file("korvanel.bak")));
    }

    // Another copy of the program has the catalogue open for writing: the compaction is
    // refused before any file is touched, and the main window comes back on the same file.
    void compactionRefusedWhileAnotherCopyHasTheFileOpen() {
        const QByteArray before = m_folder->bytes("korvanel.mdb");
        // A second Database object on the same file plays the other copy and holds the file until
        // it is reset below.
        auto otherCopy = std::make_unique<Database>(m_folder->catalogue(), CatalogueTable::shape());
        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        compact();
        const ScriptedPrompts::ShownBox& box = m_prompts->shown().at(1);
        QCOMPARE(box.style, int(Prompts::OkExclamation));
        QVERIFY2(box.text.contains("Another copy of Korvanel has the catalogue file \"" +
                                   m_folder->catalogue() + "\" open."),
                 qPrintable(box.text));
        QCOMPARE(m_folder->bytes("korvanel.mdb"), before);
        QVERIFY(!QFile::exists(m_folder->file("korvanel.bak")));
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Abba"));
        // With the file released the same steps have to succeed, which shows that the open file
        // alone caused the refusal.
        otherCopy.reset();
        m_prompts->expectMessage(Prompts::Yes);
        m_prompts->expectMessage(Prompts::Ok);
        compact();
        // Boxes 0 and 1 are the first question and the refusal, 2 is the second question, so the
        // success message is at 3.
        verifyBox(3, compacted, compactTitle, Prompts::OkInformation);
    }

    void startUpTellsHowToRecoverAnInterruptedCompaction() {
        // The main window has the catalogue open, so it is closed before the file is renamed.
        m_host->closeMainWindow();
        // This is the folder as an interruption between the renames leaves it: the whole copy
        // under its working name and no catalogue.
        QVERIFY(QFile::rename(m_folder->catalogue(), m_folder->file("mdbcmpct.mdb")));
        m_prompts->expectMessage(Prompts::Ok);
        QVERIFY(!m_host->openMainWindow());
        // value(0) gives an empty box if none was shown, so the checks below fail with a message
        // instead of reading past the list.
        const QString text = m_prompts->shown().value(0).text;
        QVERIFY2(text.contains("Korvanel cannot start without its catalogue."), qPrintable(text));
        QVERIFY2(text.contains("\"" + m_folder->file("mdbcmpct.mdb") +
                               "\" holds the whole compacted catalogue. Rename it to "
                               "\"korvanel.mdb\""),
                 qPrintable(text));
    }

    void refreshReadsTheSelectionAgain() {
        const QString selection = "SELECT * FROM Audio WHERE Audio.Artist >= 'M'" + ordered;
        m_state->ArtistCriteria = QStringLiteral("M");
        mainWindow().Data1()->setRecordSource(SelectionText::of(selection));
        // Setting the source alone does not change the records on show; reopening applies it.
        mainWindow().Data1()->ReopenRecordSet();
        // These changes go round the open window. Max Roach falls within >= 'M' and sorts before
        // Miles Davis, Björk falls outside, and Nina Simone is gone, so two names remain.
        m_folder->addRecord("Max Roach", "Deeds, Not Words", "Jazz", true, false, false);
        m_folder->addRecord("Björk", "Post", "Rock", true, false, false);
        m_folder->execute("DELETE FROM Audio WHERE Artist = 'Nina Simone'");
        QCOMPARE(MenuItems::trigger(mainWindow(), "MnuRefresh"), QString());
        QCOMPARE(m_prompts->shown().size(), 0);
        QCOMPARE(mainWindow().Text1()->text(), QStringLiteral("Max Roach"));
        QCOMPARE(artistsOf(*mainWindow().Data1()->recordSet()),
                 QStringList({"Max Roach", "Miles Davis"}));
        // Refresh has to keep the selection and the criterion; only the records are read again.
        QCOMPARE(mainWindow().Data1()->RecordSource(), selection);
        QCOMPARE(m_state->ArtistCriteria, QStringLiteral("M"));
    }

    void refreshFailingKeepsTheWindowUsable_data() {
        QTest::addColumn<QByteArray>("content");
        // Empty content stands for a missing file, not for a file of length zero.
        QTest::newRow("file gone") << QByteArray();
        // The explicit lengths, 16 here and 18 below, keep the NUL bytes, at which a plain C
        // string would end.
        QTest::newRow("file damaged") << QByteArray("SQLite format 3\0", 16) + " but nothing after";
        QTest::newRow("not a catalogue") << QByteArray("Standard Jet DB\0\0\0", 18);
    }

    void refreshFailingKeepsTheWindowUsable() {
        QFETCH(QByteArray, content);
        const QByteArray original = m_folder->bytes("korvanel.mdb");
        // The old file is removed and not overwritten, so the window's open connection is not
        // handed the damaged bytes in place.
        QFile::remove(m_folder->catalogue());
        if (!content.isEmpty()) {
            QFile file(m_folder->catalogue());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // A failed refresh, unlike a compaction, must keep the same window, so this pointer has to
        // stay valid to the end.
        QPointer<Form1> form = &mainWindow();
        m_prompts->expectMessage(Prompts::Ok);
        QCOMPARE(MenuItems::trigger(*form, "MnuRefresh"), QString());
        QCOMPARE(m_prompts->shown().size(), 1);
        const QString text = m_prompts->shown().at(0).text;
        QVERIFY2(text.startsWith("Error! \"") && text.contains(m_folder->path()), qPrintable(text));
        const QString mismatch =
            m_prompts->messageMismatch(0, text, QStringLiteral("Korvanel"), Prompts::OkExclamation);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QVERIFY(form && form->isVisible());
        QCOMPARE(m_host->mainWindow(), form.data());

        QFile::remove(m_folder->catalogue());
        QFile file(m_folder->catalogue());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        // Closed before the refresh, so that the whole original is on disk when it is read.
        file.close();
        QCOMPARE(MenuItems::trigger(*form, "MnuRefresh"), QString());
        // The count is still one, so the second refresh succeeded without a box, and the earlier
        // failure did not stop the window from opening the file again.
        QCOMPARE(m_prompts->shown().size(), 1);
        QCOMPARE(form->Text1()->text(), QStringLiteral("Abba"));
    }

    // The hidden compact window does not keep the program running once the main window closes.
    void programEndsWithTheMainWindowAfterACompaction() {
        // Declining is enough to leave the compact window behind, hidden.
        m_prompts->expectMessage(Prompts::No);
        compact();
        // Only the watchdog makes this false, so it tells an exit by the program from a forced
        // one.
        bool endedByProgram = true;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            endedByProgram = false;
            QCoreApplication::exit(1);
        });
        // Without this limit a program that keeps running would hang the test in exec(); after 30
        // seconds it becomes a failure.
        watchdog.start(30000);
        // The zero timer fires once exec() is running. Closing the window before that would come
        // too early to end a loop that has not begun.
        QTimer::singleShot(0, &mainWindow(), &QWidget::close);
        QCoreApplication::exec();
        QVERIFY(endedByProgram);
        QVERIFY(!m_host->mainWindow());
    }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
