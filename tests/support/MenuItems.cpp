// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MenuItems.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The first reason found on the way from the item up to the menu bar, or empty.
QString whyUnreachable(const QAction* action) {
    // The walk goes from the item up through each menu's own action. An item in a submenu is
    // checked as the item, then the submenu's action, then the top menu's action.
    for (const QAction* step = action; step;) {
        if (!step->isEnabled())
            return QStringLiteral("%1 is disabled").arg(step->objectName());
        if (!step->isVisible())
            return QStringLiteral("%1 is hidden").arg(step->objectName());
        // An action can be held by several objects, and the first QMenu among them counts as its
        // parent. An action held by no QMenu, such as a top menu's on the menu bar, leaves this
        // null and ends the loop.
        const QMenu* menu = nullptr;
        for (QObject* holder : step->associatedObjects()) {
            if ((menu = qobject_cast<QMenu*>(holder)))
                break;
        }
        step = menu ? menu->menuAction() : nullptr;
    }
    return {};
}

} // namespace

QString MenuItems::trigger(QMainWindow& window, const QString& name) {
    QAction* action = window.menuBar()->findChild<QAction*>(name, Qt::FindChildrenRecursively);
    if (!action)
        return QStringLiteral("there is no menu item %1").arg(name);
    const QString why = whyUnreachable(action);
    if (why.isEmpty())
        action->trigger();
    return why;
}
