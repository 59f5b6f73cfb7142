// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPainter.h"

#include "reporting/engine/ReportEngine.h"
#include "reporting/engine/ReportTemplate.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double RuleWidth = 0.25; // millimetres

// Whether the text fits the width without measuring it: letters of the Latin blocks every Latin
// font holds (so none comes from a wider fallback font), each no wider than the font's widest
// glyph. Measuring shapes the text, which costs as much as drawing it.
bool surelyFits(const QString& text, const QFontMetricsF& metrics, double width) {
    return text.size() * metrics.maxWidth() <= width &&
           std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x180; });
}

// A text as it is shown in its box: whole, or as much of it as fits followed by an ellipsis.
struct FittedText {
    QString text;
    // Measured only where the alignment needs it or the text may not fit.
    double width = 0;
};

FittedText fitted(const ReportPage::Text& text, const QFontMetricsF& metrics, double width) {
    if (text.alignment == ReportPage::Alignment::Left && surelyFits(text.text, metrics, width))
        return {text.text};
    FittedText shown{text.text, metrics.horizontalAdvance(text.text)};
    if (shown.width > width) {
        shown.text = metrics.elidedText(text.text, Qt::ElideRight, width);
        shown.width = metrics.horizontalAdvance(shown.text);
    }
    return shown;
}

} // namespace

ReportPainter::ReportPainter(QPainter& painter)
    : m_painter(painter)
    , m_dotsPerMillimetre(painter.device()->logicalDpiX() / 25.4) {}

void ReportPainter::setUpDevice(QPagedPaintDevice& device, const ReportTemplate& layout) {
    const QSizeF paper =
        layout.isLandscape() ? layout.paperSize().transposed() : layout.paperSize();
    device.setPageLayout(
        QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                    layout.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(), QPageLayout::Millimeter));
}

int ReportPainter::render(const ReportEngine& report, QPagedPaintDevice& device,
                          QPainter& painter) {
    ReportPainter pages(painter);
    return report.run([&](const ReportPage& page) {
        if (page.number > 1)
            device.newPage();
        pages.paint(page);
    });
}

const ReportPainter::CachedFont& ReportPainter::fontFor(const ReportFont& wanted) {
    for (const CachedFont& cached : m_fonts) {
        if (cached.type == wanted)
            return cached;
    }
    QFont font(wanted.family);
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    m_fonts.push_back({wanted, font, QFontMetricsF(font, m_painter.device())});
    return m_fonts.back();
}

void ReportPainter::paint(const ReportPage& page) {
    paint(page, QRectF());
}

void ReportPainter::paint(const ReportPage& page, const QRectF& area) {
    m_painter.setPen(QPen(Qt::black, toDevice(RuleWidth)));
    for (const QLineF& rule : page.rules)
        m_painter.drawLine(QLineF(toDevice(rule.x1()), toDevice(rule.y1()), toDevice(rule.x2()),
                                  toDevice(rule.y2())));
    for (const ReportPage::Text& text : page.texts) {
        if (text.text.isEmpty())
            continue;
        const QRectF box(toDevice(text.box.x()), toDevice(text.box.y()), toDevice(text.box.width()),
                         toDevice(text.box.height()));
        // Shaping a text is the dear part of painting: texts outside the area are skipped.
        if (!area.isNull() && !area.intersects(box))
            continue;
        const CachedFont& font = fontFor(text.font);
        const FittedText shown = fitted(text, font.metrics, box.width());
        double x = box.left();
        if (text.alignment == ReportPage::Alignment::Center)
            x += (box.width() - shown.width) / 2;
        else if (text.alignment == ReportPage::Alignment::Right)
            x += box.width() - shown.width;
        const double baseline =
            box.top() + (box.height() - font.metrics.height()) / 2 + font.metrics.ascent();
        m_painter.setFont(font.font);
        m_painter.drawText(QPointF(x, baseline), shown.text);
    }
}
