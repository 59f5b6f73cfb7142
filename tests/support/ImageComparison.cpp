// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageComparison.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// The reference faded towards white, so that the red marks stand out and the window still
// shows where they are.
QRgb faded(QRgb pixel) {
    const auto fade = [](int channel) {
        return 255 - (255 - channel) / 4;
    };
    return qRgb(fade(qRed(pixel)), fade(qGreen(pixel)), fade(qBlue(pixel)));
}

} // namespace

ImageComparison::ImageComparison(const QImage& rendered, const QImage& reference)
    : m_rendered(rendered.convertToFormat(QImage::Format_ARGB32))
    , m_reference(reference.convertToFormat(QImage::Format_ARGB32))
    , m_sizesMatch(rendered.size() == reference.size()) {
    if (!m_sizesMatch)
        return;
    m_difference = QImage(m_reference.size(), QImage::Format_RGB32);
    for (int y = 0; y < m_reference.height(); ++y) {
        for (int x = 0; x < m_reference.width(); ++x) {
            const QRgb pixel = m_rendered.pixel(x, y);
            const bool same = allowed(x, y, pixel);
            m_differing += same ? 0 : 1;
            m_difference.setPixel(x, y, same ? faded(m_reference.pixel(x, y)) : qRgb(255, 0, 0));
        }
    }
}

// Anti-aliasing blends a pixel of an edge with its neighbours: the rendered pixel must lie,
// channel by channel, between the darkest and the lightest of the reference's pixels around it.
// On a plain area that range is the colour itself, so there nothing may change.
bool ImageComparison::allowed(int x, int y, QRgb rendered) const {
    const QRgb expected = m_reference.pixel(x, y);
    if (channelDistance(rendered, expected) <= Trace)
        return true;
    std::array<int, 4> low{qRed(expected), qGreen(expected), qBlue(expected), qAlpha(expected)};
    std::array<int, 4> high = low;
    for (int ny = std::max(0, y - 1); ny <= std::min(m_reference.height() - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(m_reference.width() - 1, x + 1); ++nx) {
            const QRgb near = m_reference.pixel(nx, ny);
            const std::array<int, 4> channels{qRed(near), qGreen(near), qBlue(near), qAlpha(near)};
            for (size_t c = 0; c < channels.size(); ++c) {
                low.at(c) = std::min(low.at(c), channels.at(c));
                high.at(c) = std::max(high.at(c), channels.at(c));
            }
        }
    }
    const std::array<int, 4> shown{qRed(rendered), qGreen(rendered), qBlue(rendered),
                                   qAlpha(rendered)};
    for (size_t c = 0; c < shown.size(); ++c) {
        if (shown.at(c) < low.at(c) - Trace || shown.at(c) > high.at(c) + Trace)
            return false;
    }
    return true;
}
