// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/CachedLookStyle.h"

#include "platform/widgets/CachedLook.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <initializer_list>

namespace {

// A look's name in the pixmap cache: its kind and every value its drawing reads.
QString lookKey(const char* kind, const QStyleOption& option,
                std::initializer_list<qint64> values) {
    QString key = QLatin1String(kind);
    // The size goes in but the position does not, so equal controls at different places share one
    // look. The space before each number keeps 1 23 apart from 12 3.
    for (const qint64 value :
         {qint64(option.rect.width()), qint64(option.rect.height()), qint64(option.state),
          qint64(option.direction), option.palette.cacheKey()})
        key += u' ' + QString::number(value);
    for (const qint64 value : values)
        key += u' ' + QString::number(value);
    return key;
}

} // namespace

void CachedLookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // The pixel ratio is read from the painter's device, so a painter without one takes the
    // ordinary path, as does any other element or option type.
    if (element != PE_PanelLineEdit || !frame || !painter->device())
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The look is painted into a pixmap that starts at 0,0, so a copy of the option is moved
    // there; the original rectangle still says where the look lands.
    QStyleOptionFrame atOrigin = *frame;
    atOrigin.rect.moveTo(0, 0);
    // The base class is named outright, since a virtual call would come back into this method. The
    // lambda may hold references to locals because it runs, if at all, before draw returns.
    CachedLook::draw(
        lookKey("korvanel-line-edit-panel", *frame, {frame->lineWidth}), frame->rect, *painter,
        [&](QPainter& onLook) { QProxyStyle::drawPrimitive(element, &atOrigin, &onLook, widget); });
}

void CachedLookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !painter->device())
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    QStyleOptionSlider atOrigin = *bar;
    atOrigin.rect.moveTo(0, 0);
    // Range, position and page step decide where the slider stands and how long it is, so each
    // position reached in a drag makes an entry of its own. The active subcontrols keep a pressed
    // or hovered part apart from an idle one.
    const QString key = lookKey("korvanel-scroll-bar", *bar,
                                {bar->orientation, bar->minimum, bar->maximum, bar->sliderPosition,
                                 bar->sliderValue, bar->pageStep, bar->upsideDown,
                                 qint64(bar->subControls), qint64(bar->activeSubControls)});
    CachedLook::draw(key, bar->rect, *painter, [&](QPainter& onLook) {
        QProxyStyle::drawComplexControl(control, &atOrigin, &onLook, widget);
    });
}
