#include "platform/widgets/CachedLookStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <functional>
#include <initializer_list>

namespace {

// The palette's colours as one number. A palette's cache key changes with every copy that
// detaches, so windows built alike would never share a look under it.
size_t paletteKey(const QPalette& palette) {
    size_t seed = qHash(int(palette.currentColorGroup()));
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush =
                palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            seed = qHashMulti(seed, brush.color().rgba64(), int(brush.style()));
        }
    }
    return seed;
}

// A look's name in the pixmap cache: its kind and every value its drawing reads.
QString lookKey(const char* kind, const QStyleOption& option,
                std::initializer_list<qint64> values) {
    QString key = QLatin1String(kind);
    for (const qint64 value :
         {qint64(option.rect.width()), qint64(option.rect.height()), qint64(option.state),
          qint64(option.direction), qint64(paletteKey(option.palette))})
        key += u' ' + QString::number(value);
    for (const qint64 value : values)
        key += u' ' + QString::number(value);
    return key;
}

// Copies the look kept under the key, drawing it first into a pixmap of the rectangle's size.
void drawCached(const QString& key, const QRect& rect, QPainter& painter,
                const std::function<void(QPainter&)>& draw) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QString sizedKey = key + QStringLiteral(" @%1").arg(ratio);
    QPixmap look;
    if (!QPixmapCache::find(sizedKey, &look)) {
        look = QPixmap(rect.size() * ratio);
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainter onLook(&look);
        draw(onLook);
        onLook.end();
        QPixmapCache::insert(sizedKey, look);
    }
    painter.drawPixmap(rect.topLeft(), look);
}

} // namespace

void CachedLookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || !frame || !painter->device())
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    QStyleOptionFrame atOrigin = *frame;
    atOrigin.rect.moveTo(0, 0);
    drawCached(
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
    const QString key = lookKey("korvanel-scroll-bar", *bar,
                                {bar->orientation, bar->minimum, bar->maximum, bar->sliderPosition,
                                 bar->sliderValue, bar->pageStep, bar->upsideDown,
                                 qint64(bar->subControls), qint64(bar->activeSubControls)});
    drawCached(key, bar->rect, *painter, [&](QPainter& onLook) {
        QProxyStyle::drawComplexControl(control, &atOrigin, &onLook, widget);
    });
}
