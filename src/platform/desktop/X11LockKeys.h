// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>
#include <optional>

// The lock keys as the X server keeps them, for programs running on X11. Kept apart from the
// rest of the program because Xlib's headers define macros that clash with Qt's names.
namespace X11LockKeys {

// Whether the lock of key (Qt::Key_CapsLock or Qt::Key_NumLock) is on. Nothing when the program
// does not run on an X server, the key is neither of the two, or the server cannot tell.
std::optional<bool> isLocked(Qt::Key key);

} // namespace X11LockKeys
