#include "reporting/preview/ReportPageView.h"

#include "platform/widgets/CachedLookStyle.h"
#include "reporting/preview/ReportPageWidget.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr double ZoomStep = 1.25;
constexpr double SmallestZoom = 0.1;
constexpr double LargestZoom = 8;
// Grey left round the page when it is fitted, in pixels.
constexpr int Margin = 12;

// One style for every preview's scroll bars, made with the first and gone with the application.
QStyle* scrollBarStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CachedLookStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ReportPageView::ReportPageView(const QSizeF& paperMillimetres, QWidget* parent)
    : QScrollArea(parent)
    , m_page(new ReportPageWidget(paperMillimetres)) {
    setObjectName(QStringLiteral("previewWidget"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    // The page meets the tools without a frame: its long edges cost more than the tools.
    setFrameShape(QFrame::NoFrame);
    // The scroll bar is drawn once for each position and copied after.
    verticalScrollBar()->setStyle(scrollBarStyle());
    horizontalScrollBar()->setStyle(scrollBarStyle());
    setWidget(m_page);
    applyFit();
}

double ReportPageView::zoomFactor() const {
    return m_page->zoom();
}

void ReportPageView::fitToWidth() {
    setZoomMode(FitToWidth);
}

void ReportPageView::fitInView() {
    setZoomMode(FitInView);
}

void ReportPageView::zoomIn() {
    m_mode = CustomZoom;
    m_page->setZoom(std::min(LargestZoom, zoomFactor() * ZoomStep));
}

void ReportPageView::zoomOut() {
    m_mode = CustomZoom;
    m_page->setZoom(std::max(SmallestZoom, zoomFactor() / ZoomStep));
}

void ReportPageView::setZoomMode(ZoomMode mode) {
    m_mode = mode;
    applyFit();
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    applyFit();
}

void ReportPageView::applyFit() {
    if (m_mode == CustomZoom)
        return;
    const QSizeF paper = m_page->paperPixels();
    // Fitted to the width, the page scrolls down: leave room for the scroll bar.
    const double width = viewport()->width() - 2 * Margin -
                         (m_mode == FitToWidth && !verticalScrollBar()->isVisible()
                              ? verticalScrollBar()->sizeHint().width()
                              : 0);
    double zoom = width / paper.width();
    if (m_mode == FitInView)
        zoom = std::min(zoom, (viewport()->height() - 2 * Margin) / paper.height());
    m_page->setZoom(std::clamp(zoom, SmallestZoom, LargestZoom));
}
