// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "platform/widgets/SSPanel.h"
#include "reporting/Form3.h"
#include "support/CupsTestQueue.h"
#include "support/MenuItems.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cups/cups.h>
#include <memory>

// Printing from "Print Selection" tells the user, in the main window's status line that a
// screen reader hears, which printer took the report and as which job; no box opens for it.
class TestAccessibilityPrinting : public QObject {
    Q_OBJECT

    CupsTestQueue m_queue;

private slots:
    void initTestCase() { m_queue.requireReady(); }

    // Notes the jobs in the queue, lets a queued helper work the print dialog while the menu
    // command runs, then looks for the one job that was added.
    void toldInTheStatusLineWhereTheJobWent() {
        ProgramUnderTest program;
        program.folder.addRecord("ABBA", "Waterloo", "Pop", true, false, false);
        QVERIFY(program.start());
        Form1& form = *program.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<int> jobsBefore = CupsTestQueue::jobIds(m_queue.name);

        bool printed = false;
        // The helper is queued before the menu command, because the command does not return until
        // the modal dialog closes. If the active modal window is no Form3, printed stays false and
        // the check below fails.
        QTimer::singleShot(0, &form, [&] {
            auto* dialog = qobject_cast<Form3*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The existing text is selected first so that the typed destination replaces it
            // instead of being added to it.
            dialog->cmddestination()->lineEdit()->selectAll();
            QTest::keyClicks(dialog->cmddestination()->lineEdit(), Form3::ToPrinter);
            QTest::mouseClick(dialog->cmdPrint(), Qt::LeftButton);
            printed = dialog->cmdPrint()->isHidden();
            QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
        });
        QCOMPARE(MenuItems::trigger(form, QStringLiteral("mnuPrint")), QString());
        QVERIFY(printed);

        QList<int> jobs = CupsTestQueue::jobIds(m_queue.name);
        // Jobs from earlier runs are taken out: with 4 and 5 before and 4, 5 and 6 now, only 6 is
        // left.
        for (int old : jobsBefore)
            jobs.removeAll(old);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(program.prompts.shown().size(), 0);
        // Reading the first job is allowed here because the size check above has already stopped
        // the test unless exactly one job is left.
        QCOMPARE(form.pnlStatus()->caption(),
                 QStringLiteral("The report went to the printer %1 as job %2.")
                     .arg(m_queue.name)
                     .arg(jobs.first()));
    }
};

QTEST_MAIN(TestAccessibilityPrinting)
#include "test_accessibility_printing.moc"
