// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DiscPictures.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <array>

namespace {

constexpr QRgb Black = 0xff000000;
constexpr QRgb Grey = 0xff808080;
constexpr QRgb Silver = 0xffc0c0c0;
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Yellow = 0xffffff00;
constexpr QRgb Lime = 0xff00ff00;
constexpr QRgb Aqua = 0xff00ffff;
constexpr QRgb Blue = 0xff0000ff;
constexpr QRgb Fuchsia = 0xffff00ff;

constexpr int Size = 32;

// Qt measures angles counter-clockwise from three o'clock, in sixteenths of a degree.
void drawWedge(QPainter& painter, const QRect& disc, int fromDegrees, int spanDegrees, QRgb color) {
    painter.setBrush(QColor(color));
    painter.drawPie(disc, fromDegrees * 16, spanDegrees * 16);
}

// The light breaks into the same rainbow on opposite sides of the disc. Turned half round the
// disc looks the same and turned a quarter round it does not, so showing A and B by turns reads
// as a quarter turn onwards each time rather than a rocking to and fro. The second rainbow is
// the first one turned, because aliased pies are not drawn point-symmetric to the pixel.
QImage reflections(const QRect& disc) {
    QImage bands(Size, Size, QImage::Format_ARGB32);
    bands.fill(Qt::transparent);
    QPainter painter(&bands);
    painter.setPen(Qt::NoPen);
    constexpr std::array rainbow{Red, Yellow, Lime, Aqua, Blue, Fuchsia};
    int from = 30;
    for (const QRgb color : rainbow) {
        drawWedge(painter, disc, from, 10, color);
        from += 10;
    }
    painter.end();
    return bands;
}

QImage imageA() {
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // No antialiasing: blended edge pixels would leave the palette.
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QRect disc(0, 0, Size - 1, Size - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Silver));
    painter.drawEllipse(disc);
    const QImage bands = reflections(disc.adjusted(2, 2, -2, -2));
    painter.drawImage(0, 0, bands);
    painter.drawImage(0, 0, bands.mirrored(true, true));

    painter.setPen(QColor(Black));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);

    painter.setPen(QColor(Grey));
    painter.setBrush(QColor(Silver));
    painter.drawEllipse(QRect(10, 10, 11, 11));

    // The hole lets the window's background show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setBrush(Qt::transparent);
    painter.drawEllipse(QRect(13, 13, 5, 5));
    return image;
}

QImage imageB() {
    return imageA().transformed(QTransform().rotate(90));
}

} // namespace

namespace DiscPictures {

QPixmap pictureA() {
    return QPixmap::fromImage(imageA());
}

QPixmap pictureB() {
    return QPixmap::fromImage(imageB());
}

QIcon iconA() {
    return QIcon(pictureA());
}

} // namespace DiscPictures
