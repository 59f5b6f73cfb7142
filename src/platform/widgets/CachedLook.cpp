// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/CachedLook.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

void CachedLook::draw(const QString& key, const QRect& rect, QPainter& painter,
                      const std::function<void(QPainter& onLook)>& drawLook) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The ratio joins the key here, so callers need not add it and screens of different scale keep
    // separate looks.
    const QString sizedKey = key + QStringLiteral(" @%1").arg(ratio);
    QPixmap look;
    if (!QPixmapCache::find(sizedKey, &look)) {
        // At ratio 1.5 a 100 by 20 rectangle gets 150 by 30 pixels, while drawLook still paints in
        // 100 by 20 coordinates.
        look = QPixmap(rect.size() * ratio);
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainter onLook(&look);
        drawLook(onLook);
        onLook.end();
        QPixmapCache::insert(sizedKey, look);
    }
    painter.drawPixmap(rect.topLeft(), look);
}
