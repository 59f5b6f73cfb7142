// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/X11LockKeys.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

Display* x11Display() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

std::optional<KeySym> keysymOf(Qt::Key key) {
    switch (key) {
    case Qt::Key_CapsLock:
        return XK_Caps_Lock;
    case Qt::Key_NumLock:
        return XK_Num_Lock;
    default:
        return std::nullopt;
    }
}

} // namespace

namespace X11LockKeys {

// A lock is on while the modifier its key is bound to is locked; the keyboard's lights follow
// the same state. The binding is looked up each time, since the user may change the key map.
std::optional<bool> isLocked(Qt::Key key) {
    Display* display = x11Display();
    const std::optional<KeySym> keysym = keysymOf(key);
    if (!display || !keysym)
        return std::nullopt;
    const unsigned int mask = XkbKeysymToModifiers(display, *keysym);
    XkbStateRec state;
    if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return (state.locked_mods & mask) != 0;
}

} // namespace X11LockKeys
