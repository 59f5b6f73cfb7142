// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/MhState.h"

#include "platform/desktop/LedLockKeys.h"
#include "platform/desktop/X11LockKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {

// The window system's own state where it keeps one (X11); Wayland tells only the focused
// window, so there the keyboards' lights stand in.
std::optional<bool> lockState(Qt::Key key) {
    if (const std::optional<bool> x11 = X11LockKeys::isLocked(key))
        return x11;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return LedLockKeys::isLocked(key);
    return std::nullopt;
}

// Often enough that the indicator seems to follow the key at once, rarely enough to cost
// nothing worth measuring.
constexpr int PollMilliseconds = 100;

} // namespace

MhState::MhState(Qt::Key key, QWidget* parent)
    : QWidget(parent)
    , m_key(key) {
    hide();
    if (const std::optional<bool> locked = lockState(key)) {
        m_on = *locked;
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(PollMilliseconds);
        connect(m_pollTimer, &QTimer::timeout, this, &MhState::pollWindowSystem);
        m_pollTimer->start();
    } else {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void MhState::pollWindowSystem() {
    setOn(lockState(m_key).value_or(m_on));
}

// The window system hands every key press to one window first; counting it there, and not at
// the widgets it is passed on to, counts each press once.
bool MhState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == m_key && !press->isAutoRepeat())
            setOn(!m_on);
    }
    return QWidget::eventFilter(watched, event);
}

void MhState::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    emit stateChanged();
}
