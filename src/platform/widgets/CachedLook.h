// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QPainter;
class QRect;

// Looks that cost more to draw than to copy, drawn once and kept in QPixmapCache under a key
// that names everything their drawing reads.
namespace CachedLook {

// Copies the look kept under the key into the rectangle, drawing it first into a pixmap of the
// rectangle's size at the device's pixel ratio.
void draw(const QString& key, const QRect& rect, QPainter& painter,
          const std::function<void(QPainter& onLook)>& drawLook);

} // namespace CachedLook
