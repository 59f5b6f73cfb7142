// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QMainWindow;

// Chooses a menu item as the user would: only when the item and every menu on the way to it are
// enabled and visible.
namespace MenuItems {

// Empty when the item was triggered; otherwise why the user could not choose it.
QString trigger(QMainWindow& window, const QString& name);

} // namespace MenuItems
