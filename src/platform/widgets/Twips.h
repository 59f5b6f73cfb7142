// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// Positions and sizes are given in twips (1440 per inch), as the program's windows were laid
// out; these convert them through the screen's logical DPI, 15 twips per pixel at 96 DPI.
namespace Twips {

int toPixels(int twips);
int fromPixels(int pixels);

// Each of the four values is converted on its own, so a control keeps its size wherever it sits.
QRect rect(int left, int top, int width, int height);

void place(QWidget* widget, int left, int top, int width, int height);

// Names a control and places it at a rectangle given in twips; returns the control.
template <class Widget> Widget* placed(Widget* widget, const QString& name, QRect twips) {
    widget->setObjectName(name);
    place(widget, twips.x(), twips.y(), twips.width(), twips.height());
    return widget;
}

// Gives a window the light grey background (192, 192, 192) of the program's windows.
void paintLightGrey(QWidget* window);

} // namespace Twips
