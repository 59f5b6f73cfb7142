// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPreviewWindow.h"

#include "platform/system/Prompts.h"
#include "platform/widgets/AccessibleTree.h"
#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportPageSource.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPageWidget.h"
#include "reporting/preview/ReportPrinter.h"
#include "reporting/preview/ReportToolRow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <utility>

namespace {

// The theme's icon, or Qt's own print preview image (the style's for saving). Loaded once for
// every preview window: reading the fallback images costs more than the rest of the window.
QIcon previewIcon(const QString& name, const QStyle& style) {
    static QHash<QString, QIcon> icons;
    const auto found = icons.constFind(name);
    if (found != icons.constEnd())
        return *found;
    const QIcon fallback =
        name == QStringLiteral("document-save")
            ? style.standardIcon(QStyle::SP_DialogSaveButton)
            : QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                        .arg(name));
    const QIcon icon = QIcon::fromTheme(name, fallback);
    icons.insert(name, icon);
    return icon;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const ReportEngine> report,
                                         Prompts& prompts, ReportConnections& connections)
    : m_report(std::move(report))
    , m_prompts(prompts)
    , m_source(new ReportPageSource(m_report, connections, this))
    , m_preview(new ReportPageView(m_report->layout().paperSize(), this))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    AccessibleContainer::install();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    createTools();
    m_layout->addWidget(m_preview, 1);
    // The arrow keys scroll the page from the start; Tab reaches the tools.
    m_preview->setFocus();
    // Escape closes the window, as it does a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    connect(m_source, &ReportPageSource::pageCountKnown, this, &ReportPreviewWindow::showPageState);
    // The page shown printed "?" for the total: it is laid out again, once the call that
    // learnt the count has returned.
    connect(m_source, &ReportPageSource::pageCountKnown, this, [this] {
        if (m_preview->page()->page().unknownPageCount)
            QTimer::singleShot(0, this, [this] { goToPage(currentPage()); });
    });
    // Counting starts from the event loop, after the paint.
    connect(m_preview->page(), &ReportPageWidget::painted, this, [this] {
        if (std::exchange(m_countAfterPaint, false))
            m_source->countPages();
    });
    connect(m_source, &ReportPageSource::failed, this, [this](const QString& description) {
        m_prompts.messageBox(description, QString(), Prompts::OkOnly);
    });
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

QAction* ReportPreviewWindow::addTool(const QString& icon, const QString& text,
                                      const QKeySequence& shortcut) {
    QAction* action = new QAction(previewIcon(icon, *style()), text, this);
    action->setObjectName(icon);
    action->setShortcut(shortcut);
    action->setToolTip(shortcut.isEmpty() ? text
                                          : QStringLiteral("%1 (%2)").arg(
                                                text, shortcut.toString(QKeySequence::NativeText)));
    m_tools->addTool(action);
    return action;
}

void ReportPreviewWindow::createTools() {
    m_tools = new ReportToolRow(tr("Preview"), this);
    m_layout->addWidget(m_tools);
    connect(addTool(QStringLiteral("go-first"), tr("First Page"), Qt::CTRL | Qt::Key_Home),
            &QAction::triggered, this, [this] { goToPage(1); });
    connect(addTool(QStringLiteral("go-previous"), tr("Previous Page"), Qt::Key_PageUp),
            &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(m_tools);
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    m_pageBox->setAccessibleName(tr("Page number"));
    m_pageBox->setKeyboardTracking(false);
    m_tools->addWidget(m_pageBox);
    m_pageTotal = new QLabel(m_tools);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    m_pageTotal->setContentsMargins(4, 0, 4, 0);
    m_tools->addWidget(m_pageTotal);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreviewWindow::goToPage);
    m_pageBox->installEventFilter(this);
    connect(addTool(QStringLiteral("go-next"), tr("Next Page"), Qt::Key_PageDown),
            &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(addTool(QStringLiteral("go-last"), tr("Last Page"), Qt::CTRL | Qt::Key_End),
            &QAction::triggered, this, &ReportPreviewWindow::goToLastPage);
    m_tools->addSeparator();
    connect(addTool(QStringLiteral("zoom-in"), tr("Zoom In"), QKeySequence::ZoomIn),
            &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
    connect(addTool(QStringLiteral("zoom-out"), tr("Zoom Out"), QKeySequence::ZoomOut),
            &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
    connect(addTool(QStringLiteral("zoom-fit-width"), tr("Fit Width"), {}), &QAction::triggered,
            m_preview, &ReportPageView::fitToWidth);
    connect(addTool(QStringLiteral("zoom-fit-page"), tr("Whole Page"), {}), &QAction::triggered,
            m_preview, &ReportPageView::fitInView);
    m_tools->addSeparator();
    connect(addTool(QStringLiteral("printer"), tr("Print..."), QKeySequence::Print),
            &QAction::triggered, this, &ReportPreviewWindow::printReport);
    QAction* save =
        addTool(QStringLiteral("document-save"), tr("Save as PDF..."), QKeySequence::Save);
    connect(save, &QAction::triggered, this, &ReportPreviewWindow::saveReport);
}

// The page number box would take Ctrl+Home and Ctrl+End for its own text cursor, and the first
// and last page keys would do nothing while it has the focus.
bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageBox && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Home) ||
            pressed == QKeySequence(Qt::CTRL | Qt::Key_End)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportPreviewWindow::generate() {
    showPage(m_source->start());
    QTimer::singleShot(0, this, &ReportPreviewWindow::countPagesOnceShown);
}

// The count reads the catalogue on a thread of its own: started while the first page is being
// painted, it would only hold that page back. A window not shown by then counts at once.
void ReportPreviewWindow::countPagesOnceShown() {
    if (isVisible() && m_preview->page()->paintedPage() == 0)
        m_countAfterPaint = true;
    else
        m_source->countPages();
}

void ReportPreviewWindow::showPage(const ReportPage& page) {
    m_preview->page()->setPage(page);
    m_preview->verticalScrollBar()->setValue(0);
    showPageState();
}

int ReportPreviewWindow::pageCount() const {
    return m_source->pageCount();
}

int ReportPreviewWindow::currentPage() const {
    return m_preview->page()->page().number;
}

int ReportPreviewWindow::pagesHeld() const {
    return m_source->pagesHeld();
}

void ReportPreviewWindow::showPageState() {
    const QSignalBlocker blocker(m_pageBox);
    // Until the total is known any number may be asked for; past the end shows the last page.
    // A new range lays the tools out again, so it is set only when it changes.
    const int last = pageCount() > 0 ? pageCount() : std::numeric_limits<int>::max();
    if (m_pageBox->minimum() != 1 || m_pageBox->maximum() != last)
        m_pageBox->setRange(1, last);
    m_pageBox->setValue(std::max(1, currentPage()));
    m_pageTotal->setText(pageCount() > 0 ? tr("of %1").arg(pageCount()) : tr("of ?"));
}

void ReportPreviewWindow::goToPage(int page) {
    try {
        showPage(m_source->page(page));
    } catch (const ReportError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkOnly);
    }
}

void ReportPreviewWindow::goToLastPage() {
    try {
        showPage(m_source->lastPage());
    } catch (const ReportError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkOnly);
    }
}

void ReportPreviewWindow::saveAsPdf(const QString& path) {
    ReportPrinter::writePdf(*m_report, path);
}

void ReportPreviewWindow::saveReport() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Report as PDF"),
        QDir::home().filePath(QStringLiteral("korvanel-report.pdf")), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        saveAsPdf(path);
        showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(path)));
    } catch (const ReportError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkOnly);
    }
}

// A printer chosen in the dialog gets the report through the checked CUPS submission; a file
// chosen there is written directly.
void ReportPreviewWindow::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->layout().title());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            saveAsPdf(printer.outputFileName());
            return;
        }
        const int job = ReportPrinter::print(*m_report, printer.printerName(), printer.copyCount());
        showMessage(tr("Sent to %1 as job %2").arg(printer.printerName()).arg(job));
    } catch (const ReportError& error) {
        m_prompts.messageBox(error.description(), QString(), Prompts::OkOnly);
    }
}

// The status line appears with the first message: most previews never have one.
void ReportPreviewWindow::showMessage(const QString& message) {
    if (!m_status) {
        m_status = new QStatusBar(this);
        m_layout->addWidget(m_status);
    }
    m_status->showMessage(message, 5000);
}
