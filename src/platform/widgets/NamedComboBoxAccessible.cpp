// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/NamedComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Gives a combo box that has an accessible name an interface which reports its current text as the
// value and its list and text field as children. install() registers this factory, which goes by
// the object's type and ignores the class name, so subclasses are served as well. A box without a
// name gets null and is left to Qt's other factories. Qt keeps the interface it first made for an
// object, so the name has to be set before the box is first queried.
QAccessibleInterface* createForNamedComboBox(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && !combo->accessibleName().isEmpty())
        return new NamedComboBoxAccessible(combo);
    return nullptr;
}

} // namespace

NamedComboBoxAccessible::NamedComboBoxAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* NamedComboBoxAccessible::comboBox() const {
    return static_cast<QComboBox*>(widget());
}

QString NamedComboBoxAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return comboBox()->isEditable() ? comboBox()->lineEdit()->text()
                                        : comboBox()->currentText();
    return QAccessibleWidget::text(t);
}

// The list first, then the text field of an editable box.
int NamedComboBoxAccessible::childCount() const {
    return comboBox()->isEditable() && comboBox()->lineEdit() ? 2 : 1;
}

QAccessibleInterface* NamedComboBoxAccessible::child(int index) const {
    // These indexes must agree with childCount() and indexOfChild(): 0 is the list, and 1 exists
    // only while the box is editable.
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && childCount() == 2)
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int NamedComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // Compares the underlying objects, not the interface pointers, so any interface to the same
    // widget is recognised.
    if (child->object() == comboBox()->view())
        return 0;
    if (childCount() == 2 && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

// The text field of an editable box has the keyboard, though the box is its focus proxy.
QAccessibleInterface* NamedComboBoxAccessible::focusChild() const {
    return childCount() == 2 ? child(1) : nullptr;
}

QStringList NamedComboBoxAccessible::actionNames() const {
    return {showMenuAction(), pressAction()};
}

void NamedComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    // Both action names do the same: they close an open list and open a closed one.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QStringList NamedComboBoxAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

void NamedComboBoxAccessible::install() {
    // Registers the factory on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(createForNamedComboBox);
        return true;
    }();
    Q_UNUSED(installed);
}
