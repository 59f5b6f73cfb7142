// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleTree.h"

#include <QMenu>

namespace {

// The mark is a dynamic property on the widget itself, so it goes when the widget goes and no
// separate list needs upkeep.
const char* const LeftOutProperty = "korvanelLeftOutOfAccessibleTree";

// Answering nullptr declines the object, so Qt goes on to look for another interface for it.
QAccessibleInterface* createForContainer(const QString& className, QObject* object) {
    // Only a plain QWidget reaches the factory under this name: every Qt widget class with an
    // interface of its own is answered earlier by its own name.
    auto* widget = qobject_cast<QWidget*>(object);
    if (className != QLatin1String("QWidget") || !widget)
        return nullptr;
    // A window of the program's own is a window to a screen reader, not a nameless filler.
    if (widget->windowType() == Qt::Window)
        return new AccessibleContainer(widget, QAccessible::Window);
    if (widget->windowType() == Qt::Dialog)
        return new AccessibleContainer(widget, QAccessible::Dialog);
    // Children are examined as they stand when Qt asks for the interface, which it then caches:
    // marking a child later does not replace an interface the container already has.
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType() && AccessibleTree::isLeftOut(static_cast<const QWidget*>(child)))
            return new AccessibleContainer(widget);
    }
    return nullptr;
}

} // namespace

void AccessibleTree::leaveOut(QWidget* widget) {
    AccessibleContainer::install();
    widget->setProperty(LeftOutProperty, true);
}

bool AccessibleTree::isLeftOut(const QWidget* widget) {
    // A widget that was never marked yields an invalid variant, which reads as false.
    return widget->property(LeftOutProperty).toBool();
}

QWidgetList AccessibleTree::shownChildren(const QWidget* widget) {
    QWidgetList shown;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // A dialog parented to the widget is among its QObject children yet stands as a window of
        // its own, so it is skipped. Visibility is not tested: a hidden child stays in the list
        // unless it was left out.
        if (child && !child->isWindow() && !qobject_cast<QMenu*>(child) && !isLeftOut(child))
            shown.append(child);
    }
    return shown;
}

AccessibleContainer::AccessibleContainer(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

int AccessibleContainer::childCount() const {
    return static_cast<int>(AccessibleTree::shownChildren(widget()).size());
}

QAccessibleInterface* AccessibleContainer::child(int index) const {
    // The list is built afresh at each call, so indexes count shown children only: with A, a
    // left-out B and C, index 1 is C and index 2 gives nullptr.
    const QWidgetList children = AccessibleTree::shownChildren(widget());
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int AccessibleContainer::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // An object that is no widget casts to nullptr, which the list never holds, so the answer is
    // -1.
    return static_cast<int>(
        AccessibleTree::shownChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
}

void AccessibleContainer::install() {
    // The static's initialiser runs once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(createForContainer);
        return true;
    }();
    Q_UNUSED(installed);
}
