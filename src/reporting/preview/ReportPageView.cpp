// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPageView.h"

#include "platform/widgets/AccessibleTree.h"
#include "platform/widgets/CachedLookStyle.h"
#include "reporting/preview/ReportPageAccessible.h"
#include "reporting/preview/ReportPageText.h"
#include "reporting/preview/ReportPageWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr double ZoomStep = 1.25;
constexpr double SmallestZoom = 0.1;
constexpr double LargestZoom = 8;
// Grey left round the page when it is fitted, in pixels.
constexpr int Margin = 12;
// Pixels an arrow key or a click on a scroll bar's arrow moves the page.
constexpr int ScrollStep = 20;

// One style for every preview's scroll bars, made with the first and gone with the application.
QStyle* scrollBarStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CachedLookStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

// A scroll bar of the view, drawn once for each position and copied after.
QScrollBar* scrollBar(Qt::Orientation orientation, QWidget* view) {
    auto* bar = new QScrollBar(orientation, view);
    bar->setStyle(scrollBarStyle());
    bar->setSingleStep(ScrollStep);
    bar->hide();
    return bar;
}

} // namespace

ReportPageView::ReportPageView(const QSizeF& paperMillimetres, QWidget* parent)
    : QWidget(parent)
    , m_page(new ReportPageWidget(paperMillimetres, this))
    , m_vertical(scrollBar(Qt::Vertical, this))
    , m_horizontal(scrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("previewWidget"));
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    ReportPageAccessible::install();
    AccessibleTree::leaveOut(m_page);
    connect(m_page, &ReportPageWidget::pageChanged, this, &ReportPageView::announcePage);
    for (QScrollBar* bar : {m_vertical, m_horizontal})
        connect(bar, &QScrollBar::valueChanged, this, &ReportPageView::placePage);
    applyFit();
}

// A screen reader reads the new page afresh.
void ReportPageView::announcePage(const ReportPage& before) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleTextUpdateEvent changed(this, 0, ReportPageText::of(before),
                                       ReportPageText::of(m_page->page()));
    QAccessible::updateAccessibility(&changed);
}

QRect ReportPageView::pageArea() const {
    return QRect(0, 0, width() - (m_vertical->isHidden() ? 0 : m_vertical->width()),
                 height() - (m_horizontal->isHidden() ? 0 : m_horizontal->height()));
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
    setZoom(std::min(LargestZoom, zoomFactor() * ZoomStep));
}

void ReportPageView::zoomOut() {
    m_mode = CustomZoom;
    setZoom(std::max(SmallestZoom, zoomFactor() / ZoomStep));
}

void ReportPageView::setZoomMode(ZoomMode mode) {
    m_mode = mode;
    applyFit();
}

void ReportPageView::setZoom(double zoom) {
    m_page->setZoom(zoom);
    layOut();
}

void ReportPageView::resizeEvent(QResizeEvent*) {
    if (m_mode == CustomZoom)
        layOut();
    else
        applyFit();
}

// The wheel turns the scroll bar of its direction, as in any scrolling view.
void ReportPageView::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    QScrollBar* bar = std::abs(turn.x()) > std::abs(turn.y()) ? m_horizontal : m_vertical;
    QCoreApplication::sendEvent(bar, event);
}

// The arrow keys scroll; the Page keys belong to the window's page tools.
void ReportPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        m_vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        m_vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        m_horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        m_horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ReportPageView::applyFit() {
    if (m_mode == CustomZoom)
        return;
    const QSizeF paper = m_page->paperPixels();
    double zoom = (width() - 2 * Margin) / paper.width();
    // Fitted to the width, a page taller than the view leaves room for the scroll bar.
    if (m_mode == FitToWidth && paper.height() * zoom > height())
        zoom = (width() - 2 * Margin - m_vertical->sizeHint().width()) / paper.width();
    if (m_mode == FitInView)
        zoom = std::min(zoom, (height() - 2 * Margin) / paper.height());
    setZoom(std::clamp(zoom, SmallestZoom, LargestZoom));
}

// Shows a scroll bar for each direction the page does not fit, and sets their ranges.
void ReportPageView::layOut() {
    const QSize page = m_page->size();
    const int barWidth = m_vertical->sizeHint().width();
    const int barHeight = m_horizontal->sizeHint().height();
    // Each bar shown narrows the room for the other direction; two rounds settle both.
    bool across = false;
    bool down = false;
    for (int round = 0; round < 2; ++round) {
        across = page.width() > width() - (down ? barWidth : 0);
        down = page.height() > height() - (across ? barHeight : 0);
    }
    const QRect area(0, 0, width() - (down ? barWidth : 0), height() - (across ? barHeight : 0));
    m_vertical->setGeometry(area.width(), 0, barWidth, area.height());
    m_vertical->setRange(0, std::max(0, page.height() - area.height()));
    m_vertical->setPageStep(area.height());
    m_vertical->setVisible(down);
    m_horizontal->setGeometry(0, area.height(), area.width(), barHeight);
    m_horizontal->setRange(0, std::max(0, page.width() - area.width()));
    m_horizontal->setPageStep(area.width());
    m_horizontal->setVisible(across);
    placePage();
}

// A page smaller than the view stands in its middle; a larger one where the bars put it.
void ReportPageView::placePage() {
    const QRect area = pageArea();
    const QSize page = m_page->size();
    const int x =
        page.width() < area.width() ? (area.width() - page.width()) / 2 : -m_horizontal->value();
    const int y =
        page.height() < area.height() ? (area.height() - page.height()) / 2 : -m_vertical->value();
    m_page->move(x, y);
}
