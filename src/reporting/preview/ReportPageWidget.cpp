// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPageWidget.h"

#include "reporting/preview/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>

ReportPageWidget::ReportPageWidget(const QSizeF& paperMillimetres, QWidget* parent)
    : QWidget(parent)
    , m_paper(paperMillimetres) {
    setObjectName(QStringLiteral("reportPage"));
    // The paper covers the whole widget, so the grey behind it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setZoom(1);
}

void ReportPageWidget::setPage(const ReportPage& page) {
    const ReportPage before = m_page;
    m_page = page;
    update();
    emit pageChanged(before);
}

QSizeF ReportPageWidget::paperPixels() const {
    return m_paper * (logicalDpiX() / 25.4);
}

void ReportPageWidget::setZoom(double zoom) {
    m_zoom = zoom;
    setFixedSize((paperPixels() * zoom).toSize());
    update();
}

void ReportPageWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    // Smooth text, but the rules drawn as whole pixels: an antialiased rule thinner than a
    // pixel is blended dot by dot and costs more than all the texts of a page.
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The painter works in the widget's own dots; the zoom scales them.
    painter.scale(m_zoom, m_zoom);
    // Scrolled into a small window, most of the page lies outside the area to paint; a few
    // dots around it take in the glyphs that reach past their boxes.
    const QRectF exposed(event->rect());
    ReportPainter(painter).paint(
        m_page, QRectF(exposed.topLeft() / m_zoom, exposed.size() / m_zoom).adjusted(-4, -4, 4, 4));
    m_paintedPage = m_page.number;
    emit painted(m_paintedPage);
}
