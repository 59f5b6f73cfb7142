// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSPanelAccessible.h"

#include "platform/widgets/SSPanel.h"

#include <algorithm>

namespace {

QAccessibleInterface* createForPanel(const QString&, QObject* object) {
    if (auto* panel = qobject_cast<SSPanel*>(object))
        return new SSPanelAccessible(panel);
    return nullptr;
}

} // namespace

SSPanelAccessible::SSPanelAccessible(SSPanel* panel)
    : AccessibleContainer(panel, QAccessible::StaticText) {}

SSPanel* SSPanelAccessible::panel() const {
    return static_cast<SSPanel*>(widget());
}

QAccessible::Role SSPanelAccessible::role() const {
    return panel()->accessibleRole();
}

QString SSPanelAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return AccessibleContainer::text(t);
    for (const QString& name :
         {panel()->accessibleName(), panel()->caption(), panel()->accessibleDescription()}) {
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

void* SSPanelAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return AccessibleContainer::interface_cast(type);
}

// The caption is read-only text without a caret or a selection.
void SSPanelAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int SSPanelAccessible::selectionCount() const {
    return 0;
}

void SSPanelAccessible::addSelection(int, int) {}

void SSPanelAccessible::removeSelection(int) {}

void SSPanelAccessible::setSelection(int, int, int) {}

int SSPanelAccessible::cursorPosition() const {
    return 0;
}

void SSPanelAccessible::setCursorPosition(int) {}

QString SSPanelAccessible::text(int startOffset, int endOffset) const {
    const QString caption = panel()->caption();
    const int start = std::clamp(startOffset, 0, static_cast<int>(caption.size()));
    const int end = endOffset < 0 ? static_cast<int>(caption.size()) : endOffset;
    return caption.mid(start, std::max(0, end - start));
}

int SSPanelAccessible::characterCount() const {
    return static_cast<int>(panel()->caption().size());
}

QRect SSPanelAccessible::characterRect(int) const {
    return QRect();
}

int SSPanelAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

void SSPanelAccessible::scrollToSubstring(int, int) {}

QString SSPanelAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}

void SSPanelAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(createForPanel);
        return true;
    }();
    Q_UNUSED(installed);
}
