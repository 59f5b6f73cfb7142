// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DeferredIconEngine.h"

#include <QPainter>

// Puts off the making of an icon: the constructor only stores the function, and the first call
// that paints, measures or tests the icon runs it through icon(). The result stays in m_icon, and
// later calls are forwarded to it.
DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make)
    : m_make(std::move(make)) {}

const QIcon& DeferredIconEngine::icon() {
    // The flag, not a null m_icon, tells whether the function has run, so a function that returns
    // a null icon is not run again at each call.
    if (!m_made) {
        m_icon = m_make();
        m_made = true;
    }
    return m_icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    return icon().pixmap(size, scale, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

bool DeferredIconEngine::isNull() {
    return icon().isNull();
}

QIconEngine* DeferredIconEngine::clone() const {
    // A copy taken before the icon is made carries the function and makes its own icon later; one
    // taken afterwards starts with the finished icon.
    auto* copy = new DeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
}
