/*
 * Draws a line edit's panel by way of QPixmapCache and hands everything else to the base style.
 * The first request for a key has the base style paint into a transparent pixmap, which is stored
 * and copied to the widget. The cache is shared by the whole application, so boxes whose key
 * values agree use one entry, and an entry the cache has dropped is drawn again.
 */
#include "platform/widgets/CachedPanelStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionFrame>

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || !frame || !painter->device())
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QStringLiteral("korvanel-line-edit-panel %1x%2 %3 %4 %5 %6")
                            .arg(frame->rect.width())
                            .arg(frame->rect.height())
                            .arg(int(frame->state))
                            .arg(frame->lineWidth)
                            .arg(frame->palette.cacheKey())
                            .arg(ratio);
    QPixmap panel;
    if (!QPixmapCache::find(key, &panel)) {
        // At ratio 2 a 200 by 24 frame takes 400 by 48 pixels.
        panel = QPixmap(frame->rect.size() * ratio);
        panel.setDevicePixelRatio(ratio);
        panel.fill(Qt::transparent);
        QStyleOptionFrame atOrigin = *frame;
        // The pixmap begins at 0,0, so a frame left at its own offset would be painted partly or
        // wholly outside it.
        atOrigin.rect.moveTo(0, 0);
        QPainter onPanel(&panel);
        QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
        onPanel.end();
        QPixmapCache::insert(key, panel);
    }
    painter->drawPixmap(frame->rect.topLeft(), panel);
}
