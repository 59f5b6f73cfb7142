// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QWidgetList>

// What assistive technology sees of a container: its child widgets, without the ones the
// program left out (holders the user never sees, such as pictures that only feed the window
// icon or the invisible key-state monitors).
namespace AccessibleTree {

// Leaves the widget out of its parent's accessible children. Meant for widgets that stay hidden
// for good: the tree does not announce a change when one is left out later.
void leaveOut(QWidget* widget);
bool isLeftOut(const QWidget* widget);

// The child widgets a screen reader sees, in the order Qt lists them.
QWidgetList shownChildren(const QWidget* widget);

} // namespace AccessibleTree

// A widget's accessible interface whose children are AccessibleTree::shownChildren. A plain
// container widget holding left-out children gets it automatically, and so does a plain widget
// shown as a window, with the role of a window or a dialog.
class AccessibleContainer : public QAccessibleWidget {
public:
    explicit AccessibleContainer(QWidget* widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Makes Qt use this interface for plain windows and container widgets with left-out
    // children.
    static void install();
};
