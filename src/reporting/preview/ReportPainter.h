// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportFont.h"
#include "reporting/engine/ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class ReportEngine;
class ReportTemplate;

// Paints laid-out report pages with QPainter on any paged device: the preview, a PDF file, a
// printer. Texts too long for their box end in an ellipsis instead of running into the next.
class ReportPainter {
public:
    explicit ReportPainter(QPainter& painter);

    void paint(const ReportPage& page);
    // Paints only what meets the area, given in the painter's coordinates.
    void paint(const ReportPage& page, const QRectF& area);

    // Gives the device the template's paper, with no margins of its own: the template places
    // everything from the paper's corner.
    static void setUpDevice(QPagedPaintDevice& device, const ReportTemplate& layout);
    // Runs the report onto a device already set up, one page at a time; the number of pages.
    static int render(const ReportEngine& report, QPagedPaintDevice& device, QPainter& painter);

private:
    struct CachedFont {
        ReportFont type;
        QFont font;
        QFontMetricsF metrics;
    };

    const CachedFont& fontFor(const ReportFont& wanted);
    double toDevice(double millimetres) const { return millimetres * m_dotsPerMillimetre; }

    QPainter& m_painter;
    double m_dotsPerMillimetre;
    std::vector<CachedFont> m_fonts;
};
