// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/database/ReportConnections.h"
#include "platform/widgets/Twips.h"
#include "reporting/Form3.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "state/ProgramState.h"
#include "support/MenuItems.h"
#include "support/ProgramFolder.h"
#include "support/ProgramUnderTest.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Drives the print dialog as a user would, by typing, clicking and pressing keys, and checks the
// report settings, message boxes and preview windows that result. init() gives each test a new
// folder, state and record set. A test adjusts the state, builds a Form3 from it through dialog(),
// and presses Print. The outcome is then read from the dialog's Report1(), from the scripted
// prompts and from previewWindows(), which finds visible previews among the application's
// top-level widgets. Hidden previews are left out, so a closed one does not count even if it still
// exists.
QList<ReportPreviewWindow*> previewWindows() {
    QList<ReportPreviewWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ReportPreviewWindow*>(widget);
            window && window->isVisible())
            windows << window;
    }
    return windows;
}

// Selects the old text first, so the typed keys replace it rather than being added to it. The keys
// go to the line edit, as the text may match none of the items.
void type(QComboBox* combo, const QString& text) {
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test function and each
// data row. The members outlive single tests, so whatever a test changes in them has to be reset
// in init().
class TestForm3 : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    ProgramState m_state;
    ScriptedPrompts m_prompts;
    ReportConnections m_connections;

    std::unique_ptr<Form3> dialog() {
        return std::make_unique<Form3>(m_state, m_prompts, m_connections);
    }

    void press(Form3& form) { QTest::mouseClick(form.cmdPrint(), Qt::LeftButton); }

    // Call this before the press that fails: the answer must be waiting when the box comes up.
    // cleanup() fails the test if the box never came and the answer is left over.
    void expectFailure() { m_prompts.expectMessage(Prompts::Ok); }

    // The index counts the boxes shown since init() cleared the prompts, from 0. QVERIFY2 returns
    // only from this helper, so after a mismatch the calling test still runs on, though it is
    // marked as failed.
    void checkFailureBox(int index, const QString& text) {
        const QString mismatch =
            m_prompts.messageMismatch(index, text, QStringLiteral("KORVANEL"), Prompts::OkOnly);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

private slots:
    void initTestCase() {
        // No print service here: printing must fail, and say so.
        qputenv("CUPS_SERVER", "/nonexistent/korvanel-test/cups.sock");
    }

    void init() {
        m_folder = std::make_unique<ProgramFolder>();
        m_state = ProgramState();
        // The slash at the end is needed, because file names are appended directly, as in AppDir +
        // "korvanel.mdb".
        m_state.AppDir = m_folder->path() + u'/';
        const char* names[] = {"Rock", "Jazz",  "Pop",  "Blues", "Folk",
                               "Soul", "World", "Punk", "Choir"};
        // Fills entries 0 to 8 from the nine names; entry 9 is set separately to "Other".
        for (int i = 0; i < 9; ++i)
            m_state.CategoryNames[size_t(i)] = QString::fromLatin1(names[i]);
        m_state.CategoryNames[9] = QStringLiteral("Other");
        m_prompts.clear();
        // The artists are chosen for the formulas: one name holds an apostrophe, and ABBA sorts
        // before the 'B' used as a lower bound in printsToTheWindow().
        m_folder->addRecord("ABBA", "Waterloo", "Pop", true, false, false);
        m_folder->addRecord("Guns N' Roses", "Appetite", "Rock", true, true, false);
        m_folder->addRecord("Miles Davis", "Kind of Blue", "Jazz", false, true, false);
    }

    void cleanup() {
        // Runs after a failed test too, so a preview left open cannot spoil the counts of the next
        // test. The loop walks a list made beforehand, so deleting windows does not disturb it.
        for (ReportPreviewWindow* window : previewWindows())
            delete window;
        QVERIFY(m_prompts.allAnswersUsed());
    }

    void loadsWithItsInitialSettings() {
        const auto form = dialog();
        QCOMPARE(form->windowTitle(), QStringLiteral("Print Selection"));
        QCOMPARE(form->geometry(), Twips::rect(1125, 1485, 7245, 2400));
        QCOMPARE(form->windowModality(), Qt::WindowModal);
        QCOMPARE(form->palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(form->Label1()->text(), QStringLiteral("Print Destination"));
        QCOMPARE(form->Label1()->geometry(), Twips::rect(2880, 210, 1515, 270));
        QCOMPARE(form->Label2()->text(), QStringLiteral("Records To Print"));
        QCOMPARE(form->Label2()->geometry(), Twips::rect(45, 945, 1545, 285));
        QCOMPARE(form->cmddestination()->geometry(), Twips::rect(4560, 165, 2535, 300));
        QCOMPARE(form->cmdcriteria()->geometry(), Twips::rect(1710, 885, 5385, 300));
        QCOMPARE(form->cmdPrint()->text(), QStringLiteral("Print"));
        QCOMPARE(form->cmdPrint()->geometry(), Twips::rect(5430, 1800, 825, 390));
        QCOMPARE(form->cmdCancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(form->cmdCancel()->geometry(), Twips::rect(6345, 1800, 750, 390));

        for (QComboBox* combo : {form->cmddestination(), form->cmdcriteria()}) {
            QVERIFY(combo->isEditable());
            QCOMPARE(combo->count(), 2);
        }
        QCOMPARE(form->cmddestination()->itemText(0), QStringLiteral("Window"));
        QCOMPARE(form->cmddestination()->itemText(1), QStringLiteral("Printer"));
        QCOMPARE(form->cmddestination()->currentText(), QStringLiteral("Window"));
        QCOMPARE(form->cmdcriteria()->itemText(0),
                 QStringLiteral("Print All Records For Current Artist"));
        QCOMPARE(form->cmdcriteria()->itemText(1),
                 QStringLiteral("Print All Records Using Current Record Selection Criteria"));
        QCOMPARE(form->cmdcriteria()->currentText(),
                 QStringLiteral("Print All Records For Current Artist"));

        // Both paths are derived from AppDir when the dialog is built, so the state has to be
        // filled in before dialog() is called.
        QCOMPARE(form->Report1().DataFiles(0), m_state.AppDir + "korvanel.mdb");
        QCOMPARE(form->Report1().ReportFileName(), m_state.AppDir + "korvanel.rpt");
        // 0 stands for the window and 1 for the printer, as printerFailureKeepsThePrinter() shows.
        QCOMPARE(form->Report1().Destination(), 0);
        QCOMPARE(form->Report1().SelectionFormula(), QString());
        QCOMPARE(form->Report1().WindowTitle(), QStringLiteral("Korvanel Report"));

        form->show();
        // The focus checks below need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->cmddestination()->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->cmddestination());
        // Tab reaches Cancel before Print, although Print stands to the left of it (5430 against
        // 6345).
        const QList<QWidget*> chain = {form->cmdcriteria(), form->cmdCancel(), form->cmdPrint()};
        for (QWidget* next : chain) {
            // The key goes to whichever widget has the focus now, so each step starts where the
            // one before it ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // One report per opening: the preview opens, Print goes, Cancel stays.
    void printsToTheWindow_data() {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("pages");
        // The apostrophe in the name is doubled inside the quoted text. The upper bound is the
        // name with a Z added: for ABBA the range runs from 'ABBA' up to but not including
        // 'ABBAZ', so in plain text order "ABBA Gold" would fall inside it as well.
        QTest::newRow("current artist")
            << "Window"
            << "Print All Records For Current Artist"
            << "{Audio.Artist} >= 'Guns N'' Roses' AND {Audio.Artist} < 'Guns N'' RosesZ'" << 1;
        // Three parts joined by AND: the artist as a lower bound, the media formula as it stands,
        // and the category as an exact match. The media part is the form with braces from
        // MediaFormula, not the one from MediaCriteria.
        QTest::newRow("selection criteria")
            << "Window"
            << "Print All Records Using Current Record Selection Criteria"
            << "{Audio.Artist} >= 'B' AND {Audio.LP} = True AND {Audio.Category} = 'Jazz'" << 1;
        // "Screen" is none of the items, so the destination keeps its initial value 0 and the
        // preview opens as usual.
        QTest::newRow("typed destination keeps the window")
            << "Screen"
            << "Print All Records For Current Artist"
            << "{Audio.Artist} >= 'Guns N'' Roses' AND {Audio.Artist} < "
               "'Guns N'' RosesZ'"
            << 1;
        // Text that matches neither item leaves the formula empty, even though the state holds an
        // artist and criteria.
        QTest::newRow("typed criteria prints all records") << "Window"
                                                           << "Every record"
                                                           << "" << 1;
    }

    void printsToTheWindow() {
        QFETCH(QString, destination);
        QFETCH(QString, criteria);
        QFETCH(QString, formula);
        QFETCH(int, pages);
        // The state is the same for every row, so differences between the expected formulas come
        // from the text in the criteria box alone.
        m_state.CurrentArtist = QStringLiteral("Guns N' Roses");
        m_state.ArtistCriteria = QStringLiteral("B");
        m_state.MediaCriteria = QStringLiteral("Audio.LP = True");
        m_state.MediaFormula = QStringLiteral("{Audio.LP} = True");
        m_state.CategoryCriteria = QStringLiteral("Jazz");
        const auto form = dialog();
        form->show();
        type(form->cmddestination(), destination);
        type(form->cmdcriteria(), criteria);
        // Makes sure the box holds exactly the typed text before Print reads it.
        QCOMPARE(form->cmdcriteria()->currentText(), criteria);
        press(*form);

        QCOMPARE(form->Report1().Destination(), 0);
        QCOMPARE(form->Report1().SelectionFormula(), formula);
        QVERIFY(form->cmdPrint()->isHidden());
        QVERIFY(form->cmdCancel()->isVisible());
        const QList<ReportPreviewWindow*> windows = previewWindows();
        // Must come before first() is used below, which needs a list that is not empty.
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Korvanel Report"));
        QCOMPARE(windows.first()->pageCount(), pages);
        // Typing never adds an item.
        QCOMPARE(form->cmddestination()->count(), 2);
        QCOMPARE(form->cmdcriteria()->count(), 2);
    }

    void failureKeepsPrintForAnotherTry() {
        // Moves the template away so that the press fails; the file is put back later for the
        // second try.
        QFile::rename(m_folder->file("korvanel.rpt"), m_folder->file("away.rpt"));
        m_state.CurrentArtist = QStringLiteral("ABBA");
        const auto form = dialog();
        form->show();
        expectFailure();
        press(*form);
        checkFailureBox(0, QStringLiteral("The report template %1korvanel.rpt does not exist.")
                               .arg(m_state.AppDir));
        QVERIFY(form->cmdPrint()->isVisible());
        // The formula is set before the template is found missing, so it is there even after a
        // failed press.
        QCOMPARE(form->Report1().SelectionFormula(),
                 QStringLiteral("{Audio.Artist} >= 'ABBA' AND {Audio.Artist} < 'ABBAZ'"));
        QVERIFY(previewWindows().isEmpty());

        QFile::rename(m_folder->file("away.rpt"), m_folder->file("korvanel.rpt"));
        // The same dialog is pressed again with no answer queued: this time no box may appear, and
        // the count of boxes below stays at 1.
        press(*form);
        QVERIFY(form->cmdPrint()->isHidden());
        QCOMPARE(previewWindows().size(), 1);
        QCOMPARE(m_prompts.shown().size(), 1);
    }

    void badTemplateIsReportedWithItsLine() {
        QFile file(m_folder->file("korvanel.rpt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[report]\nsort = Artist\n[detail]\nrow\ntext 0 : {Genre}\n");
        // Closing writes out the buffered text, so the dialog reads the whole template.
        file.close();
        const auto form = dialog();
        form->show();
        expectFailure();
        press(*form);
        checkFailureBox(
            0, QStringLiteral(
                   "The report template %1korvanel.rpt has an error in line 5: table Audio has "
                   "no field Genre.")
                   .arg(m_state.AppDir));
        QVERIFY(form->cmdPrint()->isVisible());
    }

    // The printer stays chosen after a failed press, even when the box then holds other text.
    void printerFailureKeepsThePrinter() {
        const auto form = dialog();
        form->show();
        type(form->cmddestination(), QStringLiteral("Printer"));
        // Queued once for each failing press; the second press below needs an answer of its own.
        expectFailure();
        press(*form);
        QCOMPARE(form->Report1().Destination(), 1);
        QCOMPARE(form->Report1().CopiesToPrinter(), 1);
        QCOMPARE(m_prompts.shown().at(0).text,
                 QStringLiteral("The report cannot be printed: the print service at "
                                "/nonexistent/korvanel-test/cups.sock cannot be reached."));
        QCOMPARE(m_prompts.shown().at(0).title, QStringLiteral("KORVANEL"));
        QCOMPARE(m_prompts.shown().at(0).style, int(Prompts::OkOnly));
        QVERIFY(form->cmdPrint()->isVisible());

        // An unknown text keeps the last destination, here the printer, so the press fails again
        // with a second box. In printsToTheWindow() the same text keeps the window.
        type(form->cmddestination(), QStringLiteral("Screen"));
        expectFailure();
        press(*form);
        QCOMPARE(form->Report1().Destination(), 1);
        QCOMPARE(m_prompts.shown().size(), 2);
        QVERIFY(previewWindows().isEmpty());

        // Choosing the first item sets the destination back to 0, and the same dialog can then
        // open a preview.
        form->cmddestination()->setCurrentIndex(0);
        press(*form);
        QCOMPARE(form->Report1().Destination(), 0);
        QCOMPARE(previewWindows().size(), 1);
        QVERIFY(form->cmdPrint()->isHidden());
    }

    // On Linux Qt would name a combo box by its text; each box and its text field are read by
    // the label beside them, with the current text as the value.
    void readsItsBoxesByTheirLabels() {
        const auto form = dialog();
        const std::pair<QComboBox*, QString> boxes[] = {
            {form->cmddestination(), QStringLiteral("Print Destination")},
            {form->cmdcriteria(), QStringLiteral("Records To Print")}};
        for (const auto& [combo, label] : boxes) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(combo);
            QCOMPARE(box->role(), QAccessible::ComboBox);
            QCOMPARE(box->text(QAccessible::Name), label);
            QCOMPARE(box->text(QAccessible::Value), combo->currentText());
            // The box has two children: the drop-down list at index 0 and the text field at index
            // 1. child() and indexOfChild() must agree on both.
            QCOMPARE(box->childCount(), 2);
            QAccessibleInterface* field = box->child(1);
            QCOMPARE(field->object(), combo->lineEdit());
            QCOMPARE(field->text(QAccessible::Name), label);
            QCOMPARE(box->indexOfChild(field), 1);
            QCOMPARE(box->child(0)->object(), static_cast<QObject*>(combo->view()));
            QCOMPARE(box->indexOfChild(box->child(0)), 0);
        }
        // The value must follow typing and not stay at the text the dialog started with.
        type(form->cmddestination(), QStringLiteral("Printer"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(form->cmddestination())->text(QAccessible::Value),
            QStringLiteral("Printer"));
    }

    void escapeClosesThePreview() {
        const auto form = dialog();
        form->show();
        press(*form);
        QCOMPARE(previewWindows().size(), 1);
        ReportPreviewWindow* preview = previewWindows().first();
        QApplication::setActiveWindow(preview);
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QTest::keyClick(preview, Qt::Key_Escape);
        // Looks for visible previews afresh instead of asking the old pointer, which may no longer
        // be valid once the window has closed.
        QVERIFY(previewWindows().isEmpty());
    }

    void enterPrintsUnlessOnCancel_data() {
        QTest::addColumn<bool>("onCancel");
        QTest::newRow("in the destination box") << false;
        QTest::newRow("on Cancel") << true;
    }

    void enterPrintsUnlessOnCancel() {
        QFETCH(bool, onCancel);
        const auto form = dialog();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The cast gives both branches a common type; a button pointer and a line edit pointer
        // have none of their own.
        QWidget* focus = onCancel ? static_cast<QWidget*>(form->cmdCancel())
                                  : form->cmddestination()->lineEdit();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        // Enter on Cancel closes the dialog without a preview; Enter in the destination box opens
        // one and leaves the dialog up.
        QCOMPARE(previewWindows().size(), onCancel ? 0 : 1);
        QCOMPARE(form->isVisible(), !onCancel);
    }

    void cancelClosesTheDialog() {
        QWidget owner;
        owner.show();
        auto* form = new Form3(m_state, m_prompts, m_connections, &owner);
        // exec() blocks until the dialog closes, so the click is queued beforehand and runs inside
        // the dialog's own event loop.
        QTimer::singleShot(0, form,
                           [form] { QTest::mouseClick(form->cmdCancel(), Qt::LeftButton); });
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        QVERIFY(owner.isEnabled());
        QVERIFY(previewWindows().isEmpty());
    }

    // The Print command shows the busy cursor, which the running dialog gives back, and opens
    // a fresh dialog modal to the main window.
    void printCommandOpensTheDialog() {
        // Uses a program with a main window of its own, not the state and prompts of the other
        // tests.
        ProgramUnderTest program;
        QVERIFY(program.start());
        Form1& mainWindow = *program.form;
        mainWindow.show();

        Form3* opened = nullptr;
        bool busyWhileOpening = false;
        bool cursorGivenBack = false;
        // Triggering the command does not return while the dialog is open, so the checks run from
        // timers inside its event loop. The first timer sees the dialog with the busy cursor still
        // on. The second, queued from the first, runs on a later pass, when the cursor must be
        // gone, and clicks Cancel to let the command return.
        QTimer::singleShot(0, &mainWindow, [&] {
            opened = qobject_cast<Form3*>(QApplication::activeModalWidget());
            busyWhileOpening = QApplication::overrideCursor() &&
                               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            QTimer::singleShot(0, &mainWindow, [&] {
                cursorGivenBack = QApplication::overrideCursor() == nullptr;
                if (opened)
                    QTest::mouseClick(opened->cmdCancel(), Qt::LeftButton);
            });
        });
        QCOMPARE(MenuItems::trigger(mainWindow, "mnuPrint"), QString());
        // Only tests that the pointer was set. The dialog may not be used here, since it is
        // already gone, as the search for Form3 children below confirms.
        QVERIFY(opened);
        QVERIFY(busyWhileOpening);
        QVERIFY(cursorGivenBack);
        QVERIFY(mainWindow.findChildren<Form3*>().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

// Supplies main() with a QApplication. The moc file has to be included after it because the class
// with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestForm3)
#include "test_form3.moc"
