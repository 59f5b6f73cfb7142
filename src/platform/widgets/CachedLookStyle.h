// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The application's style, except that two costly looks are drawn once for each size, state
// and palette and then copied:
// - the panel of a line edit, which repaints whole at every change of its text, and whose
//   antialiased rounded frame costs Fusion four times the text itself;
// - a scroll bar, whose gradients and long edges cost more to draw than a report page.
class CachedLookStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
