// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/ReportConnections.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportPageSource.h"
#include "reporting/preview/ReportPageText.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPageWidget.h"
#include "reporting/preview/ReportPreviewWindow.h"
#include "support/OpenDescriptors.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedPrompts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <optional>

namespace {

// Enough records for a few hundred pages, in groups of twelve records by artist.
constexpr int Records = 6000;

QStringList textsOf(const ReportPage& page) {
    QStringList texts;
    for (const ReportPage::Text& text : page.texts)
        texts << text.text;
    return texts;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    ScriptedPrompts m_prompts;
    ReportConnections m_connections;
    std::shared_ptr<const ReportEngine> m_report;
    // Every page's texts from a whole run, to tell each page shown by its content.
    QList<QStringList> m_pages;

    // The delivered template, or one that does not print the number of pages: that number is
    // then learnt after the first page is shown.
    void useTemplate(bool printsPageCount) {
        QFile file(m_folder->file("korvanel.rpt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString layout = QString::fromUtf8(file.readAll());
        file.close();
        if (!printsPageCount)
            layout.replace(QStringLiteral("Page {PageNumber} of {PageCount}"),
                           QStringLiteral("Page {PageNumber}"));
        const QString path = m_folder->file("preview.rpt");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(layout.toUtf8());
        out.close();
        m_report = std::make_shared<ReportEngine>(path, m_folder->catalogue(), QString());
        m_pages.clear();
        m_report->run([&](const ReportPage& page) { m_pages << textsOf(page); });
    }

    std::unique_ptr<ReportPreviewWindow> openWindow() {
        auto window = std::make_unique<ReportPreviewWindow>(m_report, m_prompts, m_connections);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(600, 400);
        window->generate();
        return window;
    }

    // A template that prints the number of pages shows "?" for it until the count is known,
    // and then lays the page shown out again.
    void waitForTheCount(ReportPreviewWindow& window) {
        QTRY_VERIFY(window.pageCount() > 0);
        QTRY_VERIFY(!textsOf(window.preview()->page()->page()).join(u'|').contains(u'?'));
    }

    void verifyShows(ReportPreviewWindow& window, int page) {
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(textsOf(window.preview()->page()->page()), m_pages.at(page - 1));
        QCOMPARE(window.findChild<QSpinBox*>("pageNumber")->value(), page);
        QVERIFY(window.pagesHeld() <= ReportPageSource::CachedPages);
    }

private slots:
    void initTestCase() {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT "
                "printf('Artist %04d', i / 12), printf('Title %05d', i), "
                "'Rock', 1, i % 2, 0 FROM n")
                .arg(Records - 1));
    }

    void cleanup() { QVERIFY(m_prompts.shown().isEmpty()); }

    void firstPageShowsBeforeTheCountIsKnown() {
        useTemplate(false);
        QVERIFY(m_pages.size() > 100);
        const auto window = openWindow();
        window->show();
        QCOMPARE(window->pageCount(), 0);
        QCOMPARE(window->findChild<QLabel*>("pageTotal")->text(), QStringLiteral("of ?"));
        QCOMPARE(window->currentPage(), 1);
        ReportPageWidget* page = window->preview()->page();
        const QImage shown = page->grab().toImage();
        QCOMPARE(page->paintedPage(), 1);
        QCOMPARE(window->pageCount(), 0);
        QVERIFY(m_pages.first().contains(QStringLiteral("Page 1")));
        QCOMPARE(textsOf(page->page()), m_pages.first());
        // Something is printed on the white paper.
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::white));
        bool inked = false;
        for (int y = 0; y < shown.height() && !inked; y += 2) {
            for (int x = 0; x < shown.width() && !inked; ++x)
                inked = qGray(shown.pixel(x, y)) < 128;
        }
        QVERIFY(inked);

        QTRY_COMPARE(window->pageCount(), int(m_pages.size()));
        QCOMPARE(window->findChild<QLabel*>("pageTotal")->text(),
                 QStringLiteral("of %1").arg(m_pages.size()));
        QCOMPARE(window->currentPage(), 1);
    }

    // The count reads on a thread of its own, but not while the first page is being painted:
    // it starts once that page is on the screen.
    void countStartsOnceTheFirstPageIsPainted() {
        useTemplate(false);
        ReportPreviewWindow window(m_report, m_prompts, m_connections);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(600, 400);
        std::optional<bool> countingAtFirstPaint;
        connect(window.preview()->page(), &ReportPageWidget::painted, this, [&] {
            if (!countingAtFirstPaint)
                countingAtFirstPaint = window.pageSource().holdsCatalogue();
        });
        window.generate();
        window.show();
        QTRY_VERIFY(countingAtFirstPaint.has_value());
        QVERIFY(!*countingAtFirstPaint);
        QTRY_COMPARE(window.pageCount(), int(m_pages.size()));
    }

    void printedCountFollowsTheCountQuery() {
        useTemplate(true);
        const auto window = openWindow();
        QCOMPARE(window->pageCount(), 0);
        QVERIFY(textsOf(window->preview()->page()->page()).contains(QStringLiteral("Page 1 of ?")));
        waitForTheCount(*window);
        QCOMPARE(window->pageCount(), int(m_pages.size()));
        verifyShows(*window, 1);
        QCOMPARE(window->findChild<QLabel*>("pageTotal")->text(),
                 QStringLiteral("of %1").arg(m_pages.size()));
    }

    // The preview reads the catalogue only while it lays out a page or counts them: between
    // pages it holds no descriptor on the file, and when told to let go (as before a
    // compaction) it stops counting and counts again once pages are asked for.
    void catalogueIsClosedBetweenPages() {
        useTemplate(true);
        const auto window = openWindow();
        QCOMPARE(OpenDescriptors::on(m_folder->catalogue()), 0);
        QVERIFY(!window->pageSource().holdsCatalogue());
        QTRY_VERIFY(window->pageSource().holdsCatalogue() || window->pageCount() > 0);
        {
            const ReportConnections::Hold hold(m_connections);
            QVERIFY(!window->pageSource().holdsCatalogue());
            QCOMPARE(OpenDescriptors::on(m_folder->catalogue()), 0);
            QTest::qWait(20);
            QVERIFY(!window->pageSource().holdsCatalogue());
        }
        window->findChild<QAction*>("go-next")->trigger();
        QCOMPARE(window->currentPage(), 2);
        QCOMPARE(OpenDescriptors::on(m_folder->catalogue()), 0);
        waitForTheCount(*window);
        QCOMPARE(window->pageCount(), int(m_pages.size()));
        verifyShows(*window, 2);
        QVERIFY(!window->pageSource().holdsCatalogue());
        QCOMPARE(OpenDescriptors::on(m_folder->catalogue()), 0);
    }

    // When every record is a group of its own, a few hundred selected rows fill a dozen pages:
    // the page wanted is kept however many follow it in the rows read at once.
    void manyPagesFromFewRows() {
        ProgramFolder folder;
        folder.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
            "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) SELECT printf('Artist "
            "%04d', i), 'Title', 'Rock', 1, i % 2, 0 "
            "FROM n"));
        const auto report = std::make_shared<ReportEngine>(
            folder.file("korvanel.rpt"), folder.catalogue(), QStringLiteral("{Audio.LP} = True"));
        QList<QStringList> pages;
        report->run([&](const ReportPage& page) { pages << textsOf(page); });
        QVERIFY(pages.size() > 2 * ReportPageSource::CachedPages);
        ReportPreviewWindow window(report, m_prompts, m_connections);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.generate();
        QCOMPARE(window.currentPage(), 1);
        QTRY_COMPARE(window.pageCount(), int(pages.size()));
        QTRY_COMPARE(textsOf(window.preview()->page()->page()), pages.first());
        window.findChild<QSpinBox*>("pageNumber")->setValue(12);
        QCOMPARE(textsOf(window.preview()->page()->page()), pages.at(11));
    }

    // A report that ends on its first page learns its number of pages from that one run: the
    // page prints it at once, and neither a second run nor a count follows.
    void reportEndingOnItsFirstPageRunsOnce() {
        ProgramFolder folder;
        folder.execute(QStringLiteral(
            "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
            "('ABBA', 'Waterloo', 'Pop', 1, 0, 0), ('ABBA', 'Arrival', 'Pop', 0, 1, 0)"));
        const auto report = std::make_shared<ReportEngine>(folder.file("korvanel.rpt"),
                                                           folder.catalogue(), QString());
        ReportPreviewWindow window(report, m_prompts, m_connections);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.generate();
        QCOMPARE(window.pageCount(), 1);
        QVERIFY(textsOf(window.preview()->page()->page()).contains(QStringLiteral("Page 1 of 1")));
        QCOMPARE(window.findChild<QLabel*>("pageTotal")->text(), QStringLiteral("of 1"));
        QTest::qWait(20);
        QCOMPARE(window.pageSource().runsStarted(), 1);
        QVERIFY(!window.pageSource().holdsCatalogue());
        QCOMPARE(OpenDescriptors::on(folder.catalogue()), 0);
    }

    void navigationShowsTheRightPage_data() {
        QTest::addColumn<bool>("printsPageCount");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("pages");
        for (const bool printsCount : {false, true}) {
            const char* kind = printsCount ? "count printed" : "count learnt";
            QTest::addRow("%s: forward and back", kind)
                << printsCount << QStringList{"go-next", "go-next", "go-previous", "go-next"}
                << QList<int>{2, 3, 2, 3};
            QTest::addRow("%s: last, then back", kind)
                << printsCount << QStringList{"go-last", "go-previous", "go-previous", "go-first"}
                << QList<int>{-1, -2, -3, 1};
            QTest::addRow("%s: number box forward and back", kind)
                << printsCount << QStringList{"box:50", "go-next", "box:20", "go-previous"}
                << QList<int>{50, 51, 20, 19};
            QTest::addRow("%s: far back after forward", kind)
                << printsCount << QStringList{"box:90", "box:3", "go-next", "go-last", "box:1"}
                << QList<int>{90, 3, 4, -1, 1};
            QTest::addRow("%s: past either end", kind)
                << printsCount << QStringList{"go-previous", "box:100000", "go-next", "go-first"}
                << QList<int>{1, -1, -1, 1};
        }
    }

    // Page -1 is the last one, -2 the one before it.
    void navigationShowsTheRightPage() {
        QFETCH(bool, printsPageCount);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, pages);
        useTemplate(printsPageCount);
        const auto window = openWindow();
        if (printsPageCount)
            waitForTheCount(*window);
        verifyShows(*window, 1);
        for (int i = 0; i < steps.size(); ++i) {
            if (steps[i].startsWith(QStringLiteral("box:")))
                window->findChild<QSpinBox*>("pageNumber")->setValue(steps[i].mid(4).toInt());
            else
                window->findChild<QAction*>(steps[i])->trigger();
            const int wanted = pages[i] > 0 ? pages[i] : int(m_pages.size()) + 1 + pages[i];
            verifyShows(*window, wanted);
            if (pages[i] < 0)
                QCOMPARE(window->pageCount(), int(m_pages.size()));
        }
    }

    void pagingThroughHoldsFewPages() {
        useTemplate(false);
        const auto window = openWindow();
        QAction* next = window->findChild<QAction*>("go-next");
        for (int page = 2; page <= m_pages.size(); ++page) {
            next->trigger();
            QCOMPARE(window->currentPage(), page);
            QVERIFY(window->pagesHeld() <= ReportPageSource::CachedPages);
        }
        QCOMPARE(textsOf(window->preview()->page()->page()), m_pages.last());
        // Each next page went on from where the run stood.
        QCOMPARE(window->pageSource().runsStarted(), 1);
        window->findChild<QAction*>("go-first")->trigger();
        verifyShows(*window, 1);
        QCOMPARE(window->pageSource().runsStarted(), 2);
    }

    // A screen reader hears a tool bar of named buttons and the page number box, and the keys
    // on the buttons work from the page.
    void toolsAreAToolBarForKeysAndScreenReaders() {
        useTemplate(false);
        const auto window = openWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QAccessibleInterface* tools = nullptr;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        for (int i = 0; i < root->childCount() && !tools; ++i) {
            if (root->child(i)->role() == QAccessible::ToolBar)
                tools = root->child(i);
        }
        QVERIFY(tools);
        QCOMPARE(tools->text(QAccessible::Name), QStringLiteral("Preview"));
        QStringList names;
        for (int i = 0; i < tools->childCount(); ++i)
            names << tools->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"First Page", "Previous Page", "Page number", "of ?",
                                     "Next Page", "Last Page", "Zoom In", "Zoom Out", "Fit Width",
                                     "Whole Page", "Print", "Save as PDF"}));
        QVERIFY(window->preview()->hasFocus());
        QTest::keyClick(window->preview(), Qt::Key_PageDown);
        verifyShows(*window, 2);
        QTest::keyClick(window->preview(), Qt::Key_Home, Qt::ControlModifier);
        verifyShows(*window, 1);
    }

    // The page keys go to their pages while the page number box has the focus, as from the page.
    void pageKeysWorkFromThePageNumberBox() {
        useTemplate(false);
        const auto window = openWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* pageBox = window->findChild<QSpinBox*>("pageNumber");
        pageBox->setFocus();
        QTRY_VERIFY(pageBox->hasFocus());
        QTest::keyClick(pageBox, Qt::Key_PageDown);
        verifyShows(*window, 2);
        QTest::keyClick(pageBox, Qt::Key_End, Qt::ControlModifier);
        verifyShows(*window, int(m_pages.size()));
        QTest::keyClick(pageBox, Qt::Key_Home, Qt::ControlModifier);
        verifyShows(*window, 1);
    }

    // A screen reader meets a window and, where the keyboard is, the page's lines in reading
    // order, named by the page's number; turning the page changes both.
    void pageIsReadAsADocumentInAWindow() {
        useTemplate(false);
        const auto window = openWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(window->preview());
        QCOMPARE(page->role(), QAccessible::Document);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page 1"));
        const QStringList lines = page->textInterface()->text(0, -1).split(u'\n');
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
        int start = -1;
        int end = -1;
        QCOMPARE(page->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 lines.first() + u'\n');
        for (const QString& text : m_pages.first())
            QVERIFY2(lines.join(u' ').contains(text.trimmed()), qPrintable(text));
        QTest::keyClick(window->preview(), Qt::Key_PageDown);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page 2"));
    }

    // Texts of one row are read left to right, whatever order the template placed them in.
    void pageTextReadsRowsLeftToRight() {
        ReportPage page;
        const auto text = [](double left, double top, const char* content) {
            return ReportPage::Text{QRectF(left, top, 30, 5),
                                    QString::fromLatin1(content),
                                    {},
                                    ReportPage::Alignment::Left};
        };
        page.texts = {text(50, 20.5, "Arrival"), text(10, 10, "Korvanel"), text(10, 20, "Abba"),
                      text(90, 20, " "), text(10, 30, "Page 1")};
        QCOMPARE(ReportPageText::of(page), QStringLiteral("Korvanel\nAbba Arrival\nPage 1"));
    }

    // A scroll bar shows for each direction the page does not fit, and the arrow keys and the
    // wheel move the page under it; a page that fits stands in the middle.
    void scrollBarsFollowThePage() {
        useTemplate(false);
        const auto window = openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ReportPageView* view = window->preview();
        ReportPageWidget* page = view->page();
        QVERIFY(!view->verticalScrollBar()->isHidden());
        QVERIFY(view->horizontalScrollBar()->isHidden());
        QCOMPARE(page->y(), 0);
        QCOMPARE(page->x(), (view->pageArea().width() - page->width()) / 2);
        QCOMPARE(view->verticalScrollBar()->maximum(), page->height() - view->pageArea().height());

        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(page->y(), -view->verticalScrollBar()->singleStep());
        QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(page->y() < -view->verticalScrollBar()->singleStep());
        // The next page starts at its top.
        window->findChild<QAction*>("go-next")->trigger();
        QCOMPARE(page->y(), 0);

        for (int i = 0; i < 3; ++i)
            window->findChild<QAction*>("zoom-in")->trigger();
        QVERIFY(!view->horizontalScrollBar()->isHidden());
        QVERIFY(page->width() > view->pageArea().width());
        QCOMPARE(page->x(), 0);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(page->x(), -view->horizontalScrollBar()->singleStep());

        window->findChild<QAction*>("zoom-fit-page")->trigger();
        QVERIFY(view->verticalScrollBar()->isHidden());
        QVERIFY(view->horizontalScrollBar()->isHidden());
        QCOMPARE(view->pageArea(), view->rect());
        QCOMPARE(page->geometry().center(), view->rect().center());
    }

    void zoomFollowsTheTools() {
        useTemplate(true);
        const auto window = openWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ReportPageView* view = window->preview();
        QCOMPARE(view->zoomMode(), ReportPageView::FitToWidth);
        // Fitted to the width, the page fills the view across.
        QVERIFY(view->page()->width() > view->pageArea().width() * 3 / 4);
        QVERIFY(view->page()->width() <= view->pageArea().width());
        const double fitted = view->zoomFactor();
        window->findChild<QAction*>("zoom-in")->trigger();
        QCOMPARE(view->zoomMode(), ReportPageView::CustomZoom);
        QVERIFY(view->zoomFactor() > fitted);
        window->findChild<QAction*>("zoom-out")->trigger();
        window->findChild<QAction*>("zoom-out")->trigger();
        QVERIFY(view->zoomFactor() < fitted);
        window->findChild<QAction*>("zoom-fit-page")->trigger();
        QCOMPARE(view->zoomMode(), ReportPageView::FitInView);
        QVERIFY(view->page()->height() <= view->pageArea().height());
        window->findChild<QAction*>("zoom-fit-width")->trigger();
        QCOMPARE(view->zoomFactor(), fitted);
    }
};

QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
