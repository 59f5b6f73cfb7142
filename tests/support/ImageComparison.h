// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// Compares a rendered window with its reference picture, allowing only what anti-aliasing can
// change between two font renderers: a pixel may differ by a trace anywhere, and by more only
// where the reference itself has an edge, and then only to a blend of the colours beside it.
// Any other change, one pixel of another colour on a plain area included, is a difference.
class ImageComparison {
public:
    // The most a channel may differ anywhere, for rounding in blending and scaling.
    static constexpr int Trace = 2;

    ImageComparison(const QImage& rendered, const QImage& reference);

    bool matches() const { return m_sizesMatch && m_differing == 0; }
    bool sizesMatch() const { return m_sizesMatch; }
    int differingPixels() const { return m_differing; }
    // The reference faded, with each differing pixel in red.
    const QImage& difference() const { return m_difference; }

private:
    bool allowed(int x, int y, QRgb rendered) const;

    QImage m_rendered;
    QImage m_reference;
    QImage m_difference;
    bool m_sizesMatch = false;
    int m_differing = 0;
};
