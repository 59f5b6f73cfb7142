#pragma once

#include <QMainWindow>
#include <memory>

class Prompts;
class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolBar;
class ReportEngine;

// The report engine's own preview window: the report's pages with page navigation and zoom,
// printing and saving as PDF. It is not modal, and it is not owned by any program window, so
// it stays usable while a modal dialog is open and after the dialog that opened it is gone.
class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT

public:
    ReportPreviewWindow(std::shared_ptr<const ReportEngine> report, Prompts& prompts);
    ~ReportPreviewWindow() override;

    // Lays out every page for the preview; raises ReportError when the report fails.
    void generate();

    QPrintPreviewWidget* preview() const { return m_preview; }
    int pageCount() const;
    int currentPage() const;

    // Writes the report into a PDF file; raises ReportError.
    void saveAsPdf(const QString& path);

private:
    void createToolBar();
    QAction* addTool(const QString& icon, const QString& text, const QKeySequence& shortcut);
    void paintPages(QPrinter* printer);
    void showPageState();
    void goToPage(int page);
    void printReport();
    void saveReport();

    std::shared_ptr<const ReportEngine> m_report;
    Prompts& m_prompts;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QToolBar* m_tools = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QString m_paintError;
};
