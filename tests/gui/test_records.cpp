// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSCheck.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSOptionGroup.h"
#include "platform/widgets/SSPanel.h"
#include "records/RecordButtons.h"
#include "records/RecordDisplay.h"
#include "state/ProgramState.h"
#include "support/CatalogueRows.h"
#include "support/MenuItems.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedPrompts.h"
#include "support/WithoutWritePermission.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using Row = QStringList;

namespace {

// Yellow is the background of a text box left blank and red the caption colour of a choice that
// was not made; white is an unmarked text box.
const QColor white(255, 255, 255);
const QColor yellow(255, 255, 0);
const QColor red(255, 0, 0);

// The four messages run together in this order. The first three end in a space and the last does
// not, which is why a row with one blank part expects "Artist Name blank. " with the space but
// "Category blank." without it.
const QString allBlank =
    QStringLiteral("Artist Name blank. Release Title blank. Media type blank. Category blank.");

// The media boxes as a text such as "CD,LP", the way the tables name them.
struct Media {
    // The order of the members matters: from() and media() fill them by position, as CD, LP,
    // cassette.
    bool cd = false, lp = false, cassette = false;
    static Media from(const QString& names) {
        // Skipping empty parts turns an empty text into an empty list and so into three unticked
        // boxes; "CD,Cassette" gives true, false, true.
        const QStringList ticked = names.split(u',', Qt::SkipEmptyParts);
        return {ticked.contains("CD"), ticked.contains("LP"), ticked.contains("Cassette")};
    }
};

// Another program holding the catalogue file: with "BEGIN EXCLUSIVE" nobody else may read or
// write it; a reader's open transaction lets others write but not commit.
class FileHolder {
public:
    // The lock lasts as long as this connection stays open with its transaction unfinished. If the
    // SQL fails, no lock can be relied on, so a test has to check held() before it counts on the
    // failure it wants to provoke.
    FileHolder(const QString& path, const char* sql) {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileHolder() { release(); }
    bool held() const { return m_held; }
    void release() {
        if (m_db)
            sqlite3_close_v2(m_db); // closing rolls the open transaction back
        // Clearing the pointer makes a second call do nothing, so a test may release the file
        // early and the destructor can still call release().
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// Makes a file read-only even for root, which ignores permission bits: root cannot write a
// file marked immutable. The mark is taken off again so that the folder can be removed.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : m_path(path.toLocal8Bit()) {
        // The mode is changed before the file is marked immutable, because an immutable file
        // refuses a change of its mode.
        chmod(m_path.constData(), 0444);
        if (geteuid() == 0)
            m_immutable = setImmutable(true);
    }
    // Undoes the two steps in reverse order: while the mark is on, the chmod back to 0644 would be
    // refused. The mark is taken off only if this object managed to set it.
    ~ReadOnlyFile() {
        if (m_immutable)
            setImmutable(false);
        chmod(m_path.constData(), 0644);
    }

private:
    // Returns whether the flag was really changed. On a file system without such flags the calls
    // fail, m_immutable stays false and the file is left with mode 0444 alone, which does not stop
    // root.
    bool setImmutable(bool on) const {
        // Reading access is enough to change the flags, and an immutable file could not be opened
        // for writing when the mark has to come off.
        const int fd = open(m_path.constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Only the one bit changes; the other flags read from the file are written back as they
        // were.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // If the flags could not be read, nothing is written, since the zero in flags would
        // otherwise clear the file's real ones.
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_immutable = false;
};

// Counts the Tab keys that reach the entry boxes.
class TabCounter : public QObject {
public:
    // Installed on the application, the filter sees events bound for other objects before they get
    // them. Counting starts when the object is made, so tests create it after the steps whose keys
    // should not count.
    TabCounter() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event type is tested first, because the cast to QKeyEvent is valid only for key
        // events. A Tab that reaches a button or another kind of control is not counted.
        if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
            ++count;
        // False passes the event on, so counting a Tab does not stop it from moving the focus.
        return false;
    }
};

// The Tab that moves the focus on at fifty characters is queued, not sent at once. Calling this
// makes its delivery happen at a known point, so a test can look at the state before and after it.
void deliverQueuedKeys() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Types as a user does: each key goes to whichever control has the focus by then, and the
// program handles what it queued before the next key arrives.
void typeOnFocused(const QString& keys) {
    for (QChar key : keys) {
        // The focus is asked for again at each key, so keys that follow an advance land in the
        // next box. Only Latin-1 characters can be typed this way, since toLatin1 gives 0 for
        // others.
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        deliverQueuedKeys();
    }
}

// For keys that are no characters, such as Tab and Backspace, and for access keys with Alt;
// typeOnFocused covers plain text.
void pressOnFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    deliverQueuedKeys();
}

// The close the window manager sends for Alt+F4 or the title bar's close button.
void closeAsTheWindowManagerDoes(Form1& form) {
    // The event goes to the native window and not to the form, so the form has to have been shown
    // first, or windowHandle() is null. sendEvent returns after the close has been handled, so its
    // outcome can be checked on the next line.
    QCloseEvent close;
    QCoreApplication::sendEvent(form.windowHandle(), &close);
}

// What another copy of the program leaves behind when it compacts: the file opened here keeps
// its old contents under the backup's name, and a new file stands under the catalogue's name.
void compactAsAnotherCopyWould(const ProgramFolder& folder) {
    const QString copy = folder.file(QStringLiteral("mdbcmpct.mdb"));
    QFile::copy(folder.catalogue(), copy);
    // A hard link gives the old file a second name without copying it. It has to come before the
    // rename, which takes the catalogue's name away from that file; the program's open connection
    // stays with the old contents.
    link(QFile::encodeName(folder.catalogue()).constData(),
         QFile::encodeName(folder.file(QStringLiteral("korvanel.bak"))).constData());
    // The rename replaces the name in one step, so the catalogue's name exists throughout.
    rename(QFile::encodeName(copy).constData(), QFile::encodeName(folder.catalogue()).constData());
}

} // namespace

// Each row of each test gets a program and a catalogue folder of its own. A test fills the folder,
// calls start(), works the controls of the real window and then compares what the window shows
// with the rows or bytes in the file. Boxes are answered from m_program->prompts, where the
// answers have to be queued beforehand.
class TestRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramUnderTest> m_program;

    bool start() { return m_program->startActive(); }

    // The form is dereferenced without a check, so this is for use once start() has succeeded;
    // cleanup takes the form away again.
    Form1& f() { return *m_program->form; }
    RecordButtons& buttons() { return *f().findChild<RecordButtons*>(); }
    // Reads the catalogue file at each call and not what the window holds. A row is artist, title,
    // category, CD, LP and cassette, the media as "1" or "0", and the rows come in the order they
    // were written, so a record just added is the last.
    QList<Row> rows() const {
        return CatalogueRows::read(m_program->folder.catalogue(), CatalogueRows::Order::AsWritten);
    }

    // Near the left edge, where a check box or option has its mark: a short caption leaves the
    // middle of the control outside the part that takes clicks.
    void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Uses the button a user would click. Moving away also saves an edited record, and tests such
    // as longTextsAreKeptWhole rely on that.
    void moveNext() { click(f().Data1()->findChild<QToolButton*>("Data1Next")); }

    Media media() {
        return {f().ChkCD()->isChecked(), f().ChkLP()->isChecked(), f().ChkCassette()->isChecked()};
    }
    // The argument is the whole wanted state, not a list of boxes to add. A click toggles, so only
    // boxes that differ are clicked: with CD ticked, asking for "LP" clicks CD off and LP on and
    // leaves the cassette box alone.
    void tick(const Media& wanted) {
        const std::array<std::pair<SSCheck*, bool>, 3> boxes{
            {{f().ChkCD(), wanted.cd},
             {f().ChkLP(), wanted.lp},
             {f().ChkCassette(), wanted.cassette}}};
        for (auto [box, on] : boxes) {
            if (box->isChecked() != on)
                click(box);
        }
    }
    // Gives -1 while no category is selected, 0 to 8 for the named categories and 9 for Other.
    int selectedOption() { return f().Opt1Group()->selectedIndex(); }

    // Types a whole entry the way a user does: the texts first, since each change of a text
    // shows the record's stored media and category again, then the media and the category.
    void enter(const QString& artist, const QString& title, const QString& mediaNames, int option) {
        f().Text1()->setText(artist);
        f().Text2()->setText(title);
        tick(Media::from(mediaNames));
        // A negative option clicks nothing; it does not clear a category that is already selected.
        if (option >= 0)
            click(f().Opt1(option));
    }

    // The caption tells the two browsing states apart: "&Delete" until the first Add, "Delete"
    // once an entry has ended by saving or cancelling. A failed check returns from this helper
    // only, so the calling test still runs on and may report more failures.
    void verifyBrowsing(const QString& deleteCaption) {
        QVERIFY(!buttons().AddingRecord());
        // isHidden asks about the button itself, so the answer does not depend on whether the
        // window round it is on screen.
        QVERIFY(!f().CmdAdd()->isHidden());
        QVERIFY(!f().Data1()->isHidden());
        QCOMPARE(f().CmdDelete()->text(), deleteCaption);
        for (const char* name :
             {"MnuRefresh", "MnuExit", "MnuSetCriteria", "MnuResetCriteria", "MnuCompact"})
            QVERIFY2(f().menuItem(name)->isEnabled(), name);
    }

    void verifyEntering() {
        // While a record is entered, the Delete button serves as Cancel. That is why the tests
        // click CmdDelete to cancel an entry and expect no question from it.
        QVERIFY(buttons().AddingRecord());
        QVERIFY(f().CmdAdd()->isHidden());
        QVERIFY(f().Data1()->isHidden());
        QVERIFY(f().CmdUpdate()->isVisible());
        QCOMPARE(f().CmdDelete()->text(), QStringLiteral("&Cancel"));
        for (const char* name :
             {"MnuRefresh", "MnuExit", "MnuSetCriteria", "MnuResetCriteria", "MnuCompact"})
            QVERIFY2(!f().menuItem(name)->isEnabled(), name);
        // Printing and the About box do not touch the entry, so they stay available while the five
        // items above are disabled.
        for (const char* name : {"mnuPrint", "MnuAbout"})
            QVERIFY2(f().menuItem(name)->isEnabled(), name);
    }

    // The index counts the boxes logged since the start or the last clear(), the first being 0.
    // The size is checked before at(), which must not be given an index past the end.
    void verifyErrorBox(int index, const QString& description, Prompts::Style style) {
        QVERIFY(m_program->prompts.shown().size() > index);
        const ScriptedPrompts::ShownBox& box = m_program->prompts.shown().at(index);
        QVERIFY2(box.text.startsWith(QStringLiteral("Error! \"")) && box.text.endsWith(u'"'),
                 qPrintable(box.text));
        // Only a part of the text is compared, because one message can hold both the failed step
        // and the engine's reason; engineFailureLosesNothing checks the same box for each.
        QVERIFY2(box.text.contains(description), qPrintable(box.text));
        QCOMPARE(box.title, QStringLiteral("Korvanel"));
        QCOMPARE(box.style, int(style));
    }

private slots:
    void init() { m_program = std::make_unique<ProgramUnderTest>(); }

    void cleanup() {
        // An answer left over means that a box the test expected was never shown, so this check
        // catches missing boxes without a line in the test itself.
        QVERIFY(m_program->prompts.allAnswersUsed());
        // The window is destroyed while the prompts and the folder of the same program still
        // exist.
        m_program->form.reset();
    }

    void validatesEveryPartOfANewRecord_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mediaNames");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("status");
        // An option of -1 means that no category is clicked. The expected status is the complete
        // line, and an empty one stands for an entry that is saved.
        QTest::newRow("all blank") << ""
                                   << ""
                                   << "" << -1 << allBlank;
        QTest::newRow("artist") << ""
                                << "Arrival"
                                << "CD" << 0 << "Artist Name blank. ";
        QTest::newRow("title") << "ABBA"
                               << ""
                               << "LP" << 0 << "Release Title blank. ";
        QTest::newRow("media") << "ABBA"
                               << "Arrival"
                               << "" << 9 << "Media type blank. ";
        QTest::newRow("category") << "ABBA"
                                  << "Arrival"
                                  << "Cassette" << -1 << "Category blank.";
        QTest::newRow("artist and category") << ""
                                             << "Arrival"
                                             << "CD" << -1 << "Artist Name blank. Category blank.";
        // A single space counts as text, so both names pass and the record is saved.
        QTest::newRow("blanks are content") << " "
                                            << " "
                                            << "CD" << 3 << "";
    }

    void validatesEveryPartOfANewRecord() {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, mediaNames);
        QFETCH(int, option);
        QFETCH(QString, status);
        // One stored record gives the count a base: two rows afterwards mean that the entry was
        // saved, one that it was refused.
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        click(f().CmdAdd());
        enter(artist, title, mediaNames, option);
        click(f().CmdUpdate());

        QCOMPARE(f().pnlStatus()->caption(), status);
        QCOMPARE(f().Text1()->palette().color(QPalette::Base), artist.isEmpty() ? yellow : white);
        QCOMPARE(f().Text2()->palette().color(QPalette::Base), title.isEmpty() ? yellow : white);
        // Any one medium is enough, so when none is ticked the fault belongs to the group and all
        // three captions turn red together. The ten categories below work the same way.
        const QColor mediaCaption = mediaNames.isEmpty() ? red : RecordDisplay::normalCaption();
        for (SSCheck* box : {f().ChkCD(), f().ChkLP(), f().ChkCassette()})
            QCOMPARE(box->captionColor(), mediaCaption);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(f().Opt1(i)->captionColor(),
                     option < 0 ? red : RecordDisplay::normalCaption());
        if (status.isEmpty()) {
            verifyBrowsing(QStringLiteral("Delete"));
            QCOMPARE(rows().size(), 2);
        } else {
            // Nothing is saved and the entry goes on where the user starts typing.
            verifyEntering();
            QCOMPARE(QApplication::focusWidget(), f().Text1());
            QCOMPARE(rows().size(), 1);
        }
    }

    void marksGoWhenTheRecordIsLeft() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        QVERIFY(start());
        QVERIFY(f().Opt1(3)->tabStop()); // the window's own tab stops, until the first reset
        f().Text1()->clear();
        click(f().CmdUpdate());
        QCOMPARE(f().pnlStatus()->caption(), QStringLiteral("Artist Name blank. "));
        QCOMPARE(f().Text1()->palette().color(QPalette::Base), yellow);
        // The stored name is put back before the move, so the record is left with the same text as
        // in the file and its blank artist is not what gets saved.
        f().Text1()->setText("Blur");
        moveNext();
        QCOMPARE(f().Text1()->text(), QStringLiteral("Pulp"));
        QCOMPARE(f().pnlStatus()->caption(), QString());
        QCOMPARE(f().Text1()->palette().color(QPalette::Base), white);
        // Leaving the record resets the options, after which none of the ten is a tab stop.
        for (int i = 0; i < 10; ++i)
            QVERIFY(!f().Opt1(i)->tabStop());
    }

    void addThenUpdateCommitsTheRecord_data() {
        QTest::addColumn<bool>("emptyCatalogue");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("mediaNames");
        QTest::addColumn<Row>("saved");
        // The names follow from the option's index: 1 is Jazz, 8 is Electronic and 9 is saved
        // under the name Other. The media become "1" or "0" in the order CD, LP, cassette, so
        // "LP,Cassette" is saved as 0, 1, 1.
        QTest::newRow("named category")
            << false << 1 << "CD" << Row{"Miles Davis", "Kind of Blue", "Jazz", "1", "0", "0"};
        QTest::newRow("other") << false << 9 << "LP,Cassette"
                               << Row{"Miles Davis", "Kind of Blue", "Other", "0", "1", "1"};
        QTest::newRow("into an empty catalogue")
            << true << 8 << "CD,LP,Cassette"
            << Row{"Miles Davis", "Kind of Blue", "Electronic", "1", "1", "1"};
    }

    void addThenUpdateCommitsTheRecord() {
        QFETCH(bool, emptyCatalogue);
        QFETCH(int, option);
        QFETCH(QString, mediaNames);
        QFETCH(Row, saved);
        if (!emptyCatalogue)
            m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        // Compared with the check after saving, this shows the caption losing its access key mark
        // once an entry has been made.
        verifyBrowsing(QStringLiteral("&Delete"));
        click(f().CmdAdd());
        verifyEntering();
        QCOMPARE(QApplication::focusWidget(), f().Text1());
        QCOMPARE(f().Text1()->text(), QString());
        QCOMPARE(selectedOption(), -1); // a new record is given no category
        enter("Miles Davis", "Kind of Blue", mediaNames, option);
        click(f().CmdUpdate());

        verifyBrowsing(QStringLiteral("Delete"));
        QCOMPARE(rows().size(), emptyCatalogue ? 1 : 2);
        QCOMPARE(rows().last(), saved);
        QCOMPARE(f().Text1()->text(), QStringLiteral("Miles Davis"));
        QCOMPARE(selectedOption(), option);
        // An entry runs inside a transaction, so one still open here would mean that the record
        // had not been committed.
        QVERIFY(!f().Data1()->database()->inTransaction());
    }

    void cancelReturnsToTheRecordThatWasCurrent_data() {
        QTest::addColumn<bool>("failValidationFirst");
        QTest::newRow("straight away") << false;
        QTest::newRow("after a failed validation") << true;
    }

    void cancelReturnsToTheRecordThatWasCurrent() {
        QFETCH(bool, failValidationFirst);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Punk", false, true, true);
        m_program->folder.addRecord("Suede", "Coming Up", "Rock", true, false, false);
        // The bytes are taken before the program starts. Comparing them after the cancel is
        // stricter than comparing rows, since it would also reveal a write that leaves the rows
        // equal.
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        QVERIFY(start());
        moveNext();
        click(f().CmdAdd());
        // Without a medium the update is refused, which leaves the window in entry mode with its
        // marks on; cancelling has to work from there as well.
        enter("Oasis", "Definitely Maybe", failValidationFirst ? "" : "CD", 0);
        if (failValidationFirst)
            click(f().CmdUpdate());
        click(f().CmdDelete());

        verifyBrowsing(QStringLiteral("Delete"));
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
        QCOMPARE(f().Text1()->text(), QStringLiteral("Pulp"));
        QCOMPARE(f().Text2()->text(), QStringLiteral("Different Class"));
        QCOMPARE(media().lp, true);
        QCOMPARE(media().cd, false);
        QVERIFY(!f().Data1()->database()->inTransaction());
        moveNext(); // the position among the records is the one before Add
        QCOMPARE(f().Text1()->text(), QStringLiteral("Suede"));
    }

    void typedTextOutlivesACancelledAdd() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        // With the whole name selected, the first key replaces it, so the box ends up with "Blur!"
        // and not "BlurBlur!".
        f().Text1()->selectAll();
        QTest::keyClicks(f().Text1(), "Blur!");
        click(f().CmdAdd());
        enter("Oasis", "Definitely Maybe", "CD", 0);
        click(f().CmdDelete());
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur!"));
        QCOMPARE(rows().size(), 1);
        // The change typed before Add belongs to the old record. It is in the file although the
        // new entry was cancelled, and the cancelled entry has left no second row.
        QCOMPARE(rows().first().value(0), QStringLiteral("Blur!"));
    }

    void cancelInAnEmptyCatalogueLeavesNothing() {
        QVERIFY(start());
        click(f().CmdAdd());
        enter("Oasis", "Definitely Maybe", "CD", 0);
        click(f().CmdDelete());
        verifyBrowsing(QStringLiteral("Delete"));
        QCOMPARE(f().Text1()->text(), QString());
        QCOMPARE(f().Text2()->text(), QString());
        QCOMPARE(selectedOption(), -1);
        QCOMPARE(media().cd, false);
        // There is no earlier record to go back to here, so the record set has to leave its adding
        // state by itself and the window is emptied.
        QVERIFY(!f().Data1()->recordSet()->isAdding());
        QVERIFY(rows().isEmpty());
    }

    void deleteAnsweredCancelChangesNothing() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        QVERIFY(start());
        // The answer is queued before the click, because the box is shown and answered while the
        // click is still being handled.
        m_program->prompts.expectMessage(Prompts::Cancel);
        click(f().CmdDelete());
        QCOMPARE(m_program->prompts.shown().size(), 1);
        const ScriptedPrompts::ShownBox& box = m_program->prompts.shown().at(0);
        QCOMPARE(box.text, QStringLiteral("Are You Sure You Want To Delete This Record?"));
        QCOMPARE(box.title, QStringLiteral("You Have Selected Delete"));
        QCOMPARE(box.style, int(Prompts::OkCancelQuestion));
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        QCOMPARE(selectedOption(), 0);
    }

    void deleteMakesTheNextRecordCurrent_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("current");
        QTest::newRow("first of three") << 3 << 0 << "B";
        QTest::newRow("middle of three") << 3 << 1 << "C";
        // After the last record there is no next one, so the one before it is shown: deleting C
        // leaves B current. With a single record nothing is left and the window is emptied.
        QTest::newRow("last of three") << 3 << 2 << "B";
        QTest::newRow("the only one") << 1 << 0 << "";
    }

    void deleteMakesTheNextRecordCurrent() {
        QFETCH(int, records);
        QFETCH(int, deleted);
        QFETCH(QString, current);
        const QStringList artists{"A", "B", "C"};
        for (int i = 0; i < records; ++i)
            m_program->folder.addRecord(artists.at(i), "Title " + artists.at(i), "Jazz", true,
                                        false, false);
        QVERIFY(start());
        // The program starts on the first record, so moving on as many times as the index says
        // reaches the record to delete.
        for (int i = 0; i < deleted; ++i)
            moveNext();
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdDelete());

        QCOMPARE(f().Text1()->text(), current);
        QStringList left;
        for (const Row& row : rows())
            left << row.at(0);
        // Builds the artists that should remain: of A, B and C with index 1 deleted, A and C.
        QStringList expected = artists.mid(0, records);
        expected.removeAt(deleted);
        QCOMPARE(left, expected);
        // The emptied window shows no category; a record shows its own.
        QCOMPARE(selectedOption(), current.isEmpty() ? -1 : 1);
        QCOMPARE(media().cd, !current.isEmpty());
    }

    void showsTheStoredCategoryAndMedia_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("mediaNames");
        QTest::addColumn<int>("shown");
        QTest::newRow("first name") << "Rock"
                                    << "CD" << 0;
        QTest::newRow("ninth name") << "Electronic"
                                    << "LP" << 8;
        QTest::newRow("other by name") << "Other"
                                       << "Cassette" << 9;
        QTest::newRow("unknown name") << "Punk"
                                      << "CD,LP" << 9;
        QTest::newRow("empty") << ""
                               << "" << 9;
        // "NULL" is a marker of this table only. The record is first stored with that text and
        // then set to a real SQL NULL before the program starts.
        QTest::newRow("no category") << "NULL"
                                     << "CD,LP,Cassette" << 9;
        // "jAZZ" selects Jazz because the comparison ignores case, while an unknown name such as
        // "Punk" and an empty one both show as Other.
        QTest::newRow("letter case as the catalogue compares") << "jAZZ"
                                                               << "CD" << 1;
    }

    void showsTheStoredCategoryAndMedia() {
        QFETCH(QString, category);
        QFETCH(QString, mediaNames);
        QFETCH(int, shown);
        const Media stored = Media::from(mediaNames);
        // The first record has another name and no media, so the second is shown by a move that
        // has to change the boxes, not by the initial display.
        m_program->folder.addRecord("A", "First", "Jazz", false, false, false);
        m_program->folder.addRecord("B", "Second", category, stored.cd, stored.lp, stored.cassette);
        if (category == "NULL")
            m_program->folder.execute("UPDATE Audio SET Category = NULL WHERE Artist = 'B'");
        QVERIFY(start());
        moveNext();
        QCOMPARE(selectedOption(), shown);
        QCOMPARE(media().cd, stored.cd);
        QCOMPARE(media().lp, stored.lp);
        QCOMPARE(media().cassette, stored.cassette);
        QCOMPARE(m_program->state.CurrentArtist, QStringLiteral("B"));
    }

    void equalNamesSelectTheLast() {
        QString ini = QStringLiteral("[KORVANEL]\n");
        // Indexes 2 and 6 both get the name "Same" and the other seven a name of their own. The
        // record's category therefore matches two options, and 6, the later one, has to win.
        for (int i = 0; i < 9; ++i)
            ini += QStringLiteral("Category%1=%2\n")
                       .arg(i)
                       .arg(i == 2 || i == 6 ? "Same" : "Name " + QString::number(i));
        // The file has to be in place before start(), so that the program finds the names when it
        // opens.
        m_program->folder.writeIni(ini);
        m_program->folder.addRecord("A", "First", "Same", true, false, false);
        QVERIFY(start());
        QCOMPARE(selectedOption(), 6);
        QVERIFY(!f().Opt1(2)->isChecked());
    }

    // Screen readers hear of an option only when it changes, not at every record of one category.
    void anOptionThatStaysSelectedDoesNotToggle_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("shown");
        QTest::newRow("named category") << "Jazz" << 1;
        QTest::newRow("Other") << "Polka" << 9;
    }

    void anOptionThatStaysSelectedDoesNotToggle() {
        QFETCH(QString, category);
        QFETCH(int, shown);
        m_program->folder.addRecord("A", "First", category, true, false, false);
        m_program->folder.addRecord("B", "Second", category, false, true, false);
        QVERIFY(start());
        // The spy is made after the first record is on display, so only the move to the second one
        // can add to its count.
        QSignalSpy toggles(f().Opt1(shown), &QAbstractButton::toggled);
        moveNext();
        QCOMPARE(f().Text1()->text(), QStringLiteral("B"));
        QCOMPARE(selectedOption(), shown);
        QCOMPARE(toggles.count(), 0);
    }

    void textChangesShowTheStoredRecordAgain() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        // The option and the medium are clicked but not saved. The next key in a text box brings
        // back the stored Rock and CD, which is the reason enter() sets the texts first.
        click(f().Opt1(4));
        tick(Media::from("LP"));
        QTest::keyClick(f().Text2(), Qt::Key_S);
        QCOMPARE(selectedOption(), 0);
        QCOMPARE(media().cd, true);
        QCOMPARE(media().lp, false);
        QTest::keyClick(f().Text1(), Qt::Key_X);
        // The key went in at the end of the name, and the program's state holds the text as typed
        // although nothing has been saved yet.
        QCOMPARE(m_program->state.CurrentArtist, QStringLiteral("Blurx"));
    }

    void textChangesLeaveTheWindowAloneWithoutARecord() {
        QVERIFY(start());
        click(f().Opt1(4));
        tick(Media::from("LP"));
        QTest::keyClicks(f().Text1(), "Blur");
        // In an empty catalogue there is no stored record to show again, so the choices survive
        // the typing; the state still follows the artist box.
        QCOMPARE(selectedOption(), 4);
        QCOMPARE(media().lp, true);
        QCOMPARE(m_program->state.CurrentArtist, QStringLiteral("Blur"));
    }

    void existingRecordKeepsItsCategoryWithOther_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("kept");
        // A chosen value of -1 leaves the option as the record shows it. "Punk" shows as Other,
        // and saving must not turn the stored name into "Other".
        QTest::newRow("unknown name as shown") << "Punk" << -1 << "Punk";
        QTest::newRow("no name as shown") << "" << -1 << "";
        // Choosing Other does not replace a name that is already stored, so Jazz stays; a named
        // option, as in the next row, does replace it.
        QTest::newRow("known name, Other chosen") << "Jazz" << 9 << "Jazz";
        QTest::newRow("unknown name, a name chosen") << "Punk" << 0 << "Rock";
        QTest::newRow("letter case made the name's") << "jazz" << -1 << "Jazz";
    }

    void existingRecordKeepsItsCategoryWithOther() {
        QFETCH(QString, stored);
        QFETCH(int, chosen);
        QFETCH(QString, kept);
        m_program->folder.addRecord("Pulp", "His 'n' Hers", stored, true, false, false);
        QVERIFY(start());
        // The title is set before the media and the category, because changing a text shows the
        // stored choices again and would undo them.
        f().Text2()->setText("Different Class");
        tick(Media::from("LP"));
        if (chosen >= 0)
            click(f().Opt1(chosen));
        click(f().CmdUpdate());
        QCOMPARE(m_program->prompts.shown().size(), 0);
        // The record had only CD, and ticking "LP" also unticks CD, hence 0, 1, 0.
        QCOMPARE(rows(), (QList<Row>{{"Pulp", "Different Class", kept, "0", "1", "0"}}));
        verifyBrowsing(QStringLiteral("&Delete"));
    }

    void passesTheFocusOnAtFiftyLoadedCharacters_data() {
        QTest::addColumn<int>("artistLength");
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<int>("tabs");
        QTest::newRow("title 49") << 5 << 49 << 0;
        QTest::newRow("title 50") << 5 << 50 << 1;
        // Only a length of exactly 50 sends a Tab: 49 and 51 send none. When both texts have 50
        // characters, each sends its own, which makes two.
        QTest::newRow("title 51") << 5 << 51 << 0;
        QTest::newRow("artist 50") << 50 << 5 << 1;
        QTest::newRow("artist 51") << 51 << 5 << 0;
        QTest::newRow("both 50") << 50 << 50 << 2;
    }

    void passesTheFocusOnAtFiftyLoadedCharacters() {
        QFETCH(int, artistLength);
        QFETCH(int, titleLength);
        QFETCH(int, tabs);
        m_program->folder.addRecord("A", "First", "Jazz", true, false, false);
        m_program->folder.addRecord(QString(artistLength, u'a'), QString(titleLength, u't'), "Jazz",
                                    true, false, false);
        QVERIFY(start());
        f().Text1()->setFocus();
        TabCounter counter;
        // The control is called directly here and its button is not clicked, so that no events are
        // handled in between and the count can be seen at 0 before the queued keys arrive.
        f().Data1()->MoveToNext();
        QCOMPARE(counter.count, 0); // queued: the keys come after the move has been handled
        deliverQueuedKeys();
        QCOMPARE(counter.count, tabs);
        QCOMPARE(QApplication::focusWidget() != f().Text1(), tabs > 0);
    }

    void passesTheFocusOnAtFiftyTypedCharacters_data() {
        QTest::addColumn<bool>("inArtist");
        QTest::addColumn<int>("artistLength");
        QTest::addColumn<int>("titleLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tabs");
        // No text box follows the title: the Tab would take the focus to a button.
        QTest::newRow("title reaches 50") << false << 5 << 49 << "x" << 0;
        QTest::newRow("title reaches 49") << false << 5 << 48 << "x" << 0;
        QTest::newRow("title reaches 51") << false << 5 << 50 << "x" << 0;
        // Forty characters and the twenty pasted ones arrive as a single change, which passes 50
        // without stopping there.
        QTest::newRow("title pasted past 50") << false << 5 << 40 << QString(20, u'p') << 0;
        QTest::newRow("artist reaches 50") << true << 49 << 5 << "x" << 1;
        // The artist grows only from 5 to 6 characters here. The Tab comes from the title, which
        // already holds 50 when the artist changes.
        QTest::newRow("artist typed while the title holds 50") << true << 5 << 50 << "x" << 1;
    }

    void passesTheFocusOnAtFiftyTypedCharacters() {
        QFETCH(bool, inArtist);
        QFETCH(int, artistLength);
        QFETCH(int, titleLength);
        QFETCH(QString, typed);
        QFETCH(int, tabs);
        m_program->folder.addRecord("A", "First", "Jazz", true, false, false);
        QVERIFY(start());
        for (auto [box, length] :
             {std::pair{f().Text1(), artistLength}, std::pair{f().Text2(), titleLength}}) {
            // With the signals blocked, filling the boxes does not set off the program's handling
            // of a changed text. Only the insert below does, once the blocker has gone out of
            // scope.
            const QSignalBlocker quiet(box);
            box->setText(QString(length, u'a'));
        }
        QLineEdit* box = inArtist ? f().Text1() : f().Text2();
        box->setFocus();
        TabCounter counter;
        // insert() puts the whole text in at the cursor as one change, as a paste does, while
        // typing would make a change for each character.
        box->insert(typed);
        deliverQueuedKeys();
        QCOMPARE(counter.count, tabs);
    }

    // Another program holds the file while the user saves or deletes: the error box names the
    // engine's reason, nothing the user typed is lost, and saving again once the file is free
    // writes the record exactly once.
    void engineFailureLosesNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("hold");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("failedStep");
        QTest::addColumn<QList<Row>>("afterRetry");
        const QByteArray exclusive("BEGIN EXCLUSIVE");
        // In SQLite a plain BEGIN takes no lock; the SELECT after it takes the reader's lock. The
        // save then gets as far as its commit, which is why the row with this hold expects a
        // different failed step.
        const QByteArray reader("BEGIN; SELECT count(*) FROM Audio;");
        const Row blur{"Blur", "Parklife", "Rock", "1", "0", "0"};
        const Row oasis{"Oasis", "Definitely Maybe", "Rock", "1", "0", "1"};
        const QString saving = QStringLiteral("The record could not be saved");
        QTest::newRow("update of a record")
            << "update" << exclusive << int(Prompts::OkExclamation) << saving
            << QList<Row>{{"Blur", "The Great Escape", "Rock", "1", "0", "1"}};
        QTest::newRow("save of a new record") << "add" << exclusive << int(Prompts::OkExclamation)
                                              << saving << QList<Row>{blur, oasis};
        QTest::newRow("commit of a new record")
            << "add" << reader << int(Prompts::OkExclamation)
            << QStringLiteral("The changes could not be saved") << QList<Row>{blur, oasis};
        QTest::newRow("delete") << "delete" << exclusive << int(Prompts::OkInformation)
                                << QStringLiteral("The record could not be deleted")
                                << QList<Row>{};
    }

    void engineFailureLosesNothing() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, hold);
        QFETCH(int, style);
        QFETCH(QString, failedStep);
        QFETCH(QList<Row>, afterRetry);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        QVERIFY(start());
        if (operation == "add") {
            click(f().CmdAdd());
            enter("Oasis", "Definitely Maybe", "CD,Cassette", 0);
        } else if (operation == "update") {
            f().Text2()->setText("The Great Escape");
            tick(Media::from("CD,Cassette"));
        }
        QAbstractButton* button = operation == "delete" ? f().CmdDelete() : f().CmdUpdate();
        // Deleting shows two boxes, the question and then the error, so two answers are queued;
        // saving shows only the error.
        if (operation == "delete")
            m_program->prompts.expectMessage(Prompts::Ok);
        m_program->prompts.expectMessage(Prompts::Ok);
        // The file is locked only now, after the entry has been typed, so that opening the
        // catalogue and starting the entry succeed and the click below is what meets the lock.
        FileHolder holder(m_program->folder.catalogue(), hold.constData());
        QVERIFY(holder.held());
        click(button);
        // The error is the last box shown: index 0 for a save, but 1 for a delete, where the
        // question comes first.
        const int errorBox = int(m_program->prompts.shown().size()) - 1;
        verifyErrorBox(errorBox, failedStep, Prompts::Style(style));
        verifyErrorBox(errorBox, QStringLiteral("database is locked"), Prompts::Style(style));

        // Still as the user left it: in entry mode for a new record, with the typed entry.
        QCOMPARE(buttons().AddingRecord(), operation == "add");
        if (operation != "delete") {
            // The last row expected after the retry holds the title that was typed, in both the
            // add and the update case, so it also serves to check that the box still shows it.
            QCOMPARE(f().Text2()->text(), afterRetry.last().at(1));
            QCOMPARE(media().cassette, true);
            QCOMPARE(selectedOption(), 0);
        } else {
            QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        }
        // The file itself is untouched: a failed commit still holds its lock, so the file's
        // bytes say so where another connection could not read it.
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
        holder.release();

        // Clearing starts a new count of answers for the retry, in which only the delete asks
        // again; an error box at this point would have no answer and fail the test.
        m_program->prompts.clear();
        if (operation == "delete")
            m_program->prompts.expectMessage(Prompts::Ok);
        // The same button is clicked again without entering anything anew. The rows must then
        // match exactly, so a record saved twice would fail as much as a lost one.
        click(button);
        QCOMPARE(rows(), afterRetry);
        verifyBrowsing(operation == "add" ? QStringLiteral("Delete") : QStringLiteral("&Delete"));
    }

    void cancelAfterTheSavedRecordWasDeleted() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        QVERIFY(start());
        moveNext();
        click(f().CmdAdd());
        enter("Oasis", "Definitely Maybe", "CD", 0);
        // The record to return to disappears while the new one is being entered. Cancel cannot go
        // back to Pulp, so it reports that and shows the remaining record.
        m_program->folder.execute("DELETE FROM Audio WHERE Artist = 'Pulp'");
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdDelete());
        verifyErrorBox(0, QStringLiteral("The record is no longer in the catalogue."),
                       Prompts::OkInformation);
        verifyBrowsing(QStringLiteral("Delete"));
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        QCOMPARE(rows().size(), 1);
    }

    // Reading the records again while a new record is entered (as Reset Criteria does) ends
    // the entry's transaction; the record shown then must not receive the new entry.
    void entryDroppedByReadingTheRecordsAgain() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        const QList<Row> before = rows();
        QVERIFY(start());
        moveNext();
        click(f().CmdAdd());
        // The entry is dropped here, but the window stays in entry mode and accepts the texts
        // typed next. If Update wrote them to the record now current, an existing record would be
        // overwritten.
        f().Data1()->ReopenRecordSet();
        enter("Oasis", "Definitely Maybe", "CD", 0);
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdUpdate());
        verifyErrorBox(0, QStringLiteral("The new record is no longer being entered"),
                       Prompts::OkExclamation);
        QCOMPARE(rows(), before);
        verifyEntering();

        click(f().CmdDelete());
        verifyBrowsing(QStringLiteral("Delete"));
        // The one box is still the error from Update: cancelling after the entry was dropped adds
        // none, and it returns to Pulp, the record shown before Add.
        QCOMPARE(m_program->prompts.shown().size(), 1);
        QCOMPARE(f().Text1()->text(), QStringLiteral("Pulp"));
        QCOMPARE(rows(), before);
    }

    void addThatCannotStartLeavesTheWindowBrowsing() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        // A transaction already open on the connection: the engine refuses a second one.
        f().Data1()->database()->BeginTransaction();
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdAdd());
        verifyErrorBox(0, QStringLiteral("within a transaction"), Prompts::OkExclamation);
        verifyBrowsing(QStringLiteral("&Delete"));
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        QVERIFY(!f().Data1()->recordSet()->isAdding());
        QVERIFY(f().Data1()->database()->inTransaction()); // not this Add's to roll back
        f().Data1()->database()->RollbackTransaction();
    }

    void doesNothingWhenTheCatalogueCannotBeWritten_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("add") << "CmdAdd";
        QTest::newRow("update") << "CmdUpdate";
        QTest::newRow("delete") << "CmdDelete";
    }

    void doesNothingWhenTheCatalogueCannotBeWritten() {
        QFETCH(QString, button);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        // Made before start(), so that the catalogue is already read-only when it is opened. As a
        // local object it gives the file its permissions back before cleanup runs.
        const ReadOnlyFile readOnly(m_program->folder.catalogue());
        QVERIFY(start());
        // The file can stay writable, for instance for root on a file system without the immutable
        // flag. The test then has nothing to check, so it is skipped and does not fail.
        if (!f().Data1()->database()->isReadOnly())
            QSKIP("the catalogue file could not be made read-only here");
        f().Text2()->setText("The Great Escape");
        click(f().findChild<QPushButton*>(button));
        QCOMPARE(m_program->prompts.shown().size(), 0);
        verifyBrowsing(QStringLiteral("&Delete"));
        QCOMPARE(f().Text2()->text(), QStringLiteral("The Great Escape"));
        QCOMPARE(f().pnlStatus()->caption(), RecordButtons::ReadOnlyLine);
        // Closing the record set is one more moment at which the typed title could be written, so
        // the bytes are compared after it.
        f().Data1()->CloseRecordSet();
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
    }

    // Typing on past 50 characters in Artist: the advance takes the focus to Title, and the
    // keys that follow must not replace the title already there.
    void keysAfterTheAdvanceKeepTheNextBoxsText() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        QVERIFY(start());
        f().Text1()->setFocus();
        f().Text1()->selectAll();
        // The fiftieth "a" moves the focus to Title, so "xyz" is typed there. It has to be added
        // to "Parklife"; if the advance selected the old title, the "x" would wipe it out.
        typeOnFocused(QString(50, u'a') + QStringLiteral("xyz"));
        QCOMPARE(QApplication::focusWidget(), f().Text2());
        QVERIFY2(f().Text2()->text().startsWith(QStringLiteral("Parklife")),
                 qPrintable(f().Text2()->text()));
        // Moving on saves what is in the boxes, so the check of the file below covers the stored
        // title and not only the one shown.
        moveNext();
        QCOMPARE(m_program->prompts.shown().size(), 0);
        QVERIFY2(rows().at(0).at(1).startsWith(QStringLiteral("Parklife")),
                 qPrintable(rows().at(0).at(1)));
    }

    // Typing on past 50 characters in Title, browsing or entering: no text box follows, so the
    // focus stays, the title takes nothing more, the status line says why, and no keystroke
    // reaches a button.
    void typingPastAFullTitlePressesNoButton_data() {
        QTest::addColumn<bool>("entering");
        QTest::newRow("browsing") << false;
        QTest::newRow("entering") << true;
    }

    void typingPastAFullTitlePressesNoButton() {
        QFETCH(bool, entering);
        m_program->folder.addRecord("ABBA", "Arrival", "Pop", true, false, false);
        QVERIFY(start());
        QString title = QStringLiteral("Arrival");
        if (entering) {
            click(f().CmdAdd());
            typeOnFocused(QStringLiteral("Artist"));
            pressOnFocused(Qt::Key_Tab);
            // A new record starts with an empty title, so the length to fill is counted from 0 and
            // not from the 7 characters of "Arrival".
            title.clear();
        } else {
            f().Text2()->setFocus();
            f().Text2()->end(false);
        }
        // Enough characters to reach the limit exactly: with a limit of 50, "Arrival" needs 43
        // more and an empty title 50.
        const QString filling(RecordDisplay::FullLength - title.size(), u'T');
        // The space in " Deluxe" is the telling key: had the focus moved on to a button, it would
        // press that button.
        typeOnFocused(filling + QStringLiteral(" Deluxe"));
        QCOMPARE(QApplication::focusWidget(), f().Text2());
        QCOMPARE(f().Text2()->text(), title + filling);
        QCOMPARE(f().Text1()->text(), entering ? QStringLiteral("Artist") : QStringLiteral("ABBA"));
        QCOMPARE(f().pnlStatus()->caption(),
                 RecordDisplay::TitleFull.arg(RecordDisplay::FullLength));
        QCOMPARE(buttons().AddingRecord(), entering);
        QCOMPARE(m_program->prompts.shown().size(), 0);
        QCOMPARE(rows().size(), 1);
    }

    // The advance also runs when a record whose title holds 50 characters is shown.
    void keysAfterAnAdvanceOnLoadingKeepTheTitle() {
        const QString title(50, u't');
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", title, "Rock", true, false, false);
        QVERIFY(start());
        f().Text1()->setFocus();
        // The shown title already holds 50 characters, so this move alone queues a Tab. It is
        // delivered next, before any key is typed, and "abc" goes to wherever the focus then is.
        moveNext();
        deliverQueuedKeys();
        typeOnFocused(QStringLiteral("abc"));
        QVERIFY2(f().Text2()->text().startsWith(title), qPrintable(f().Text2()->text()));
        // Going back leaves the second record and saves it, so the file shows whether the typed
        // keys replaced its title.
        click(f().Data1()->findChild<QToolButton*>("Data1Previous"));
        QVERIFY2(rows().at(1).at(1).startsWith(title), qPrintable(rows().at(1).at(1)));
    }

    // Closing through the window manager while a new record is entered would drop it; the
    // close is refused as Exit is, with the reason.
    void closeIsRefusedWhileANewRecordIsEntered() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        click(f().CmdAdd());
        f().Text1()->setFocus();
        typeOnFocused(QStringLiteral("Oasis"));
        m_program->prompts.expectMessage(Prompts::Ok);
        closeAsTheWindowManagerDoes(f());
        QCOMPARE(m_program->prompts.shown().size(), 1);
        // The message has to name Cancel, the button that ends the entry and makes closing
        // possible again.
        QVERIFY(m_program->prompts.shown().at(0).text.contains(QStringLiteral("Cancel")));
        QCOMPARE(m_program->prompts.shown().at(0).style, int(Prompts::OkExclamation));
        QVERIFY(f().isVisible());
        verifyEntering();
        QCOMPARE(f().Text1()->text(), QStringLiteral("Oasis"));
        // The refused close has not rolled back the entry's transaction, so the record can still
        // be saved afterwards.
        QVERIFY(f().Data1()->database()->inTransaction());
    }

    void resetCriteriaCannotDropANewRecord() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        click(f().CmdAdd());
        enter("Oasis", "Definitely Maybe", "CD", 0);
        // The menu item is disabled during an entry, and the trigger must say that it did not go
        // through. The update after it then saves the new record as usual, which gives two rows.
        QVERIFY(!MenuItems::trigger(f(), QStringLiteral("MnuResetCriteria")).isEmpty());
        click(f().CmdUpdate());
        QCOMPARE(m_program->prompts.shown().size(), 0);
        QCOMPARE(rows().size(), 2);
        verifyBrowsing(QStringLiteral("Delete"));
    }

    // A catalogue the user may not change is browsed freely: keys that leave a box as it was
    // change nothing, the boxes take no typing, and the status line says why at the start and
    // at every typed character or button that would change a record.
    void readOnlyCatalogueIsBrowsedWithKeystrokes_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file without write permission") << false;
        QTest::newRow("folder without write permission") << true;
    }

    void readOnlyCatalogueIsBrowsedWithKeystrokes() {
        QFETCH(bool, folder);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        const QByteArray before = m_program->folder.bytes("korvanel.mdb");
        // Taking the write permission from the folder is enough by itself, because SQLite creates
        // its rollback journal beside the database file. Mode 0555 keeps the folder open for
        // searching, so the file in it can still be read.
        const WithoutWritePermission readOnly(folder ? m_program->folder.path()
                                                     : m_program->folder.catalogue(),
                                              folder ? 0555 : 0444);
        QVERIFY(start());
        QVERIFY(!f().Data1()->recordSet()->CanUpdate());
        QCOMPARE(f().pnlStatus()->caption(),
                 QStringLiteral("Welcome to Korvanel! Your record collection, one release at a "
                                "time. ") +
                     RecordButtons::ReadOnlyLine);
        f().Text2()->setFocus();
        typeOnFocused(QStringLiteral("x"));
        QCOMPARE(f().pnlStatus()->caption(), RecordButtons::ReadOnlyLine);
        // The typed "x" was not taken, so a Backspace that did anything would cut the title to
        // "Parklif".
        pressOnFocused(Qt::Key_Backspace);
        QCOMPARE(f().Text2()->text(), QStringLiteral("Parklife"));
        moveNext();
        QCOMPARE(f().Text1()->text(), QStringLiteral("Pulp"));
        // The line about the read-only catalogue goes with the move to another record, and the
        // browsing itself brings no new message.
        QCOMPARE(f().pnlStatus()->caption(), QString());
        for (QPushButton* button : {f().CmdAdd(), f().CmdUpdate(), f().CmdDelete()}) {
            // The line is emptied before each click, so the text found afterwards must come from
            // that button and not from the one before.
            f().pnlStatus()->setCaption(QString());
            click(button);
            QCOMPARE(f().pnlStatus()->caption(), RecordButtons::ReadOnlyLine);
            QVERIFY(!buttons().AddingRecord());
        }
        f().Data1()->CloseRecordSet();
        QCOMPARE(m_program->prompts.shown().size(), 0);
        QCOMPARE(m_program->folder.bytes("korvanel.mdb"), before);
    }

    void everyShownControlHasItsOwnAccessKey_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("entering");
        QTest::newRow("before the first entry") << 0 << false;
        QTest::newRow("entering") << 0 << true;
        QTest::newRow("after an entry") << 1 << false;
    }

    void everyShownControlHasItsOwnAccessKey() {
        QFETCH(int, entries);
        QFETCH(bool, entering);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        for (int i = 0; i < entries; ++i) {
            // Each round starts an entry and cancels it at once, which changes the caption of the
            // Delete button and with it the access keys in use.
            click(f().CmdAdd());
            click(f().CmdDelete());
        }
        if (entering)
            click(f().CmdAdd());
        QMap<QKeySequence, QString> owners;
        QStringList captions;
        for (QAbstractButton* button : f().findChildren<QAbstractButton*>()) {
            // Buttons hidden in the present state are left out, so two controls may share a key as
            // long as they are not shown together.
            if (button->isVisibleTo(&f()))
                captions << button->text();
        }
        // The menu titles answer to Alt as the buttons do, so their keys have to be compared in
        // the same list.
        for (QAction* title : f().menuBar()->actions())
            captions << title->text();
        for (const QString& caption : captions) {
            // The mnemonic of "&Delete" is Alt+D, while a caption without an ampersand mark has
            // none and is passed over.
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (key.isEmpty())
                continue;
            QVERIFY2(!owners.contains(key),
                     qPrintable(caption + QStringLiteral(" and ") + owners.value(key)));
            owners.insert(key, caption);
        }
    }

    // The delivered category names give every control of the window its own access key, so
    // Alt and the key of Cancel cancels the entry.
    void accessKeyOfCancelCancels() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        click(f().CmdAdd());
        f().Text1()->setFocus();
        typeOnFocused(QStringLiteral("Oasis"));
        pressOnFocused(Qt::Key_C, Qt::AltModifier);
        // A button pressed by its access key shows itself pressed for a moment, then clicks.
        QTRY_VERIFY(!buttons().AddingRecord());
        verifyBrowsing(QStringLiteral("Delete"));
        QCOMPARE(f().Text1()->text(), QStringLiteral("Blur"));
        // The typed artist has gone with the entry: the catalogue still has its one record.
        QCOMPARE(rows().size(), 1);
    }

    // Another copy changed the record meanwhile: saving writes only what was changed here, and
    // the other copy's change stays.
    void saveKeepsAnotherCopysChange_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("clash");
        QTest::addColumn<Row>("afterSave");
        // The typed "!" changes only the title here. The artist written elsewhere has to survive
        // the save, and so has the medium in the next row.
        QTest::newRow("other field") << "UPDATE Audio SET Artist = 'Blur (UK)'" << false
                                     << Row{"Blur (UK)", "Parklife!", "Rock", "1", "0", "0"};
        QTest::newRow("media") << "UPDATE Audio SET LP = 1" << false
                               << Row{"Blur", "Parklife!", "Rock", "1", "1", "0"};
        // Both sides changed the title. The first save leaves the other copy's text in the file
        // and only tells the user; clash marks the row for the second save.
        QTest::newRow("same field") << "UPDATE Audio SET Title = 'Parklife (Remastered)'" << true
                                    << Row{"Blur", "Parklife (Remastered)", "Rock", "1", "0", "0"};
    }

    void saveKeepsAnotherCopysChange() {
        QFETCH(QString, elsewhere);
        QFETCH(bool, clash);
        QFETCH(Row, afterSave);
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        f().Text2()->setFocus();
        f().Text2()->end(false);
        typeOnFocused(QStringLiteral("!"));
        // The other change falls between the typing and the save, so the window still holds the
        // old values of the record when Update is clicked.
        m_program->folder.execute(elsewhere);
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdUpdate());
        QCOMPARE(m_program->prompts.shown().size(), 1);
        const ScriptedPrompts::ShownBox& box = m_program->prompts.shown().at(0);
        QVERIFY2(box.text.contains(QStringLiteral("Another copy of Korvanel changed")),
                 qPrintable(box.text));
        QCOMPARE(rows(), QList<Row>{afterSave});
        if (!clash)
            return;
        // The user was told; the text typed here is still shown and saving again stores it.
        QVERIFY2(box.text.contains(QStringLiteral("Parklife (Remastered)")), qPrintable(box.text));
        QCOMPARE(f().Text2()->text(), QStringLiteral("Parklife!"));
        // No answer is queued for this click. The user has seen the other text by now, so the
        // second save has to go through without a box, and one that appeared would fail the test.
        click(f().CmdUpdate());
        QCOMPARE(rows(), (QList<Row>{{"Blur", "Parklife!", "Rock", "1", "0", "0"}}));
    }

    void saveAfterAnotherCopyCompactedSaysWhatToDo() {
        m_program->folder.addRecord("Blur", "Parklife", "Rock", true, false, false);
        QVERIFY(start());
        // This has to come after start(): the program then has the old file open, while the
        // catalogue's name already belongs to the new one.
        compactAsAnotherCopyWould(m_program->folder);
        f().Text2()->setFocus();
        typeOnFocused(QStringLiteral("!"));
        m_program->prompts.expectMessage(Prompts::Ok);
        click(f().CmdUpdate());
        verifyErrorBox(0, QStringLiteral("another copy of Korvanel has probably compacted it"),
                       Prompts::OkExclamation);
        verifyErrorBox(0, QStringLiteral("File > Refresh File"), Prompts::OkExclamation);
        // The save fails because the file was replaced, so a message that called it read-only
        // would send the user the wrong way.
        QVERIFY(!m_program->prompts.shown().at(0).text.contains(QStringLiteral("read-only")));
    }

    // Texts longer than a text box's usual limit are shown whole and never cut, and a text the
    // user did not edit is never written back.
    void longTextsAreKeptWhole_data() {
        QTest::addColumn<int>("length");
        // 32767 is the default maximum length of a QLineEdit; the other two rows would be cut if
        // that limit were left in place.
        QTest::newRow("at the usual limit") << 32767;
        QTest::newRow("past the usual limit") << 40000;
        QTest::newRow("far past it") << 200000;
    }

    void longTextsAreKeptWhole() {
        QFETCH(int, length);
        // The different last letter makes a cut at the end visible, as the text would then no
        // longer end in "z".
        const QString artist = QString(length - 1, u'a') + u'z';
        m_program->folder.addRecord(artist, "Parklife", "Rock", true, false, false);
        m_program->folder.addRecord("Pulp", "Different Class", "Rock", true, false, false);
        QVERIFY(start());
        QCOMPARE(f().Text1()->text().size(), length);
        f().Text2()->setFocus();
        f().Text2()->end(false);
        typeOnFocused(QStringLiteral("!"));
        moveNext();
        QCOMPARE(m_program->prompts.shown().size(), 0);
        // Only the title was edited, but the whole record was left and saved, so a shortened
        // artist would have reached the file here.
        QCOMPARE(rows().at(0).at(0), artist);
        QCOMPARE(rows().at(0).at(1), QStringLiteral("Parklife!"));

        // An edit of the long text itself is saved whole.
        click(f().Data1()->findChild<QToolButton*>("Data1Previous"));
        f().Text1()->setFocus();
        f().Text1()->end(false);
        // The added character makes the text one longer than the row's length, so the first row
        // also crosses the usual limit by typing.
        typeOnFocused(QStringLiteral("!"));
        moveNext();
        QCOMPARE(rows().at(0).at(0), artist + u'!');
    }
};

// The main function made here creates the QApplication that TabCounter attaches itself to, and
// runs init and cleanup round every row.
QTEST_MAIN(TestRecords)
#include "test_records.moc"
