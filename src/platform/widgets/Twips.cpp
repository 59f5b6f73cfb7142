// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// Converts between twips and pixels by the primary screen's horizontal logical DPI, which is used
// for heights as well as widths.
constexpr double TwipsPerInch = 1440.0;

double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 DPI keeps the conversions defined.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

namespace Twips {

int toPixels(int twips) {
    // Rounds to the nearest pixel, so a round trip may differ: at 96 DPI 100 twips become 7
    // pixels, and those give 105 twips.
    return static_cast<int>(std::lround(twips * logicalDpi() / TwipsPerInch));
}

int fromPixels(int pixels) {
    return static_cast<int>(std::lround(pixels * TwipsPerInch / logicalDpi()));
}

QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(rect(left, top, width, height));
}

} // namespace Twips

void Twips::paintLightGrey(QWidget* window) {
    QPalette grey = window->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    window->setPalette(grey);
    // A child widget does not fill its background from the palette unless told to.
    window->setAutoFillBackground(true);
}
