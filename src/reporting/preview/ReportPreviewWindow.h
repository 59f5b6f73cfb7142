// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

class Prompts;
class QAction;
class QLabel;
class QSpinBox;
class QStatusBar;
class QVBoxLayout;
class ReportConnections;
class ReportEngine;
class ReportPage;
class ReportPageSource;
class ReportPageView;
class ReportToolRow;

// The report engine's own preview window: the report's pages with page navigation and zoom,
// printing and saving as PDF. Pages are laid out as they are shown, so the first one appears
// at once and the window holds only a few, however long the report. It is not modal, and it is not
// owned by any program window, so it stays usable while a modal dialog is open and after the dialog
// that opened it is gone.
class ReportPreviewWindow : public QWidget {
    Q_OBJECT

public:
    ReportPreviewWindow(std::shared_ptr<const ReportEngine> report, Prompts& prompts,
                        ReportConnections& connections);
    ~ReportPreviewWindow() override;

    // Shows the first page, and counts the pages once it is on the screen; raises ReportError
    // when the report fails.
    void generate();

    ReportPageView* preview() const { return m_preview; }
    // The number of pages, 0 while it is still being learnt.
    int pageCount() const;
    int currentPage() const;
    // How many laid-out pages the window keeps.
    int pagesHeld() const;
    const ReportPageSource& pageSource() const { return *m_source; }

    // Writes the report into a PDF file; raises ReportError.
    void saveAsPdf(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTools();
    void countPagesOnceShown();
    QAction* addTool(const QString& icon, const QString& text, const QKeySequence& shortcut);
    void showPageState();
    void goToPage(int page);
    void goToLastPage();
    void showPage(const ReportPage& page);
    void printReport();
    void saveReport();
    void showMessage(const QString& message);

    std::shared_ptr<const ReportEngine> m_report;
    Prompts& m_prompts;
    ReportPageSource* m_source = nullptr;
    ReportPageView* m_preview = nullptr;
    QVBoxLayout* m_layout;
    ReportToolRow* m_tools = nullptr;
    QStatusBar* m_status = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    bool m_countAfterPaint = false;
};
