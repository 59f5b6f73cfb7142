// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <Qt>
#include <optional>

// The lock keys as the keyboards' lights show them, for window systems that do not tell a
// program (Wayland): the kernel's LED class has a capslock and a numlock light per keyboard,
// readable by every user.
namespace LedLockKeys {

inline const QString SystemFolder = QStringLiteral("/sys/class/leds");

// Whether the lock of key (Qt::Key_CapsLock or Qt::Key_NumLock) is on: on when any keyboard's
// light for it is lit. Nothing when no keyboard has such a light or the key is neither.
std::optional<bool> isLocked(Qt::Key key, const QString& ledFolder = SystemFolder);

} // namespace LedLockKeys
