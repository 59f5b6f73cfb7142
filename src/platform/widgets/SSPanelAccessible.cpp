// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSPanelAccessible.h"

#include "platform/widgets/SSPanel.h"

namespace {

// Presents an SSPanel to assistive technology, reading role, name and caption from the panel at
// each call. The factory declines other objects with null, and install registers it once, when the
// first panel is constructed.
QAccessibleInterface* createForPanel(const QString&, QObject* object) {
    if (auto* panel = qobject_cast<SSPanel*>(object))
        return new SSPanelAccessible(panel);
    return nullptr;
}

} // namespace

SSPanelAccessible::SSPanelAccessible(SSPanel* panel)
    : ReadOnlyTextAccessible(panel, QAccessible::StaticText) {}

SSPanel* SSPanelAccessible::panel() const {
    return static_cast<SSPanel*>(widget());
}

QAccessible::Role SSPanelAccessible::role() const {
    return panel()->accessibleRole();
}

QString SSPanelAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return ReadOnlyTextAccessible::text(t);
    // The first text that is not empty wins, so a panel with an empty caption is still named by
    // its description, and only one lacking all three has no name.
    for (const QString& name :
         {panel()->accessibleName(), panel()->caption(), panel()->accessibleDescription()}) {
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

// The caption is read-only text without a caret or a selection.
QString SSPanelAccessible::readText() const {
    return panel()->caption();
}

void SSPanelAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(createForPanel);
        return true;
    }();
    Q_UNUSED(installed);
}
