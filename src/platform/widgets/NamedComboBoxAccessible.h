// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader sees of a combo box the program named, usually after its label: on
// Linux Qt names a combo box by its current text and leaves the label to a relation, so a
// screen reader would read "Window" where the user needs "Print Destination". The current text
// stays the value; the list and, when the box is editable, its text field are the children.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Makes Qt use this interface for every combo box given an accessible name.
    static void install();

private:
    QComboBox* comboBox() const;
};
