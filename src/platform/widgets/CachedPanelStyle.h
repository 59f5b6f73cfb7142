#pragma once

#include <QProxyStyle>

// The application's style, except that the panel of a line edit is drawn once for each size,
// state and palette and then copied: a text box repaints whole at every change of its text,
// and Fusion's antialiased rounded frame costs four times the text itself.
class CachedPanelStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
