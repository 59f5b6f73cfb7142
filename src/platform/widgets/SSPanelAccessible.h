// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/AccessibleTree.h"

class SSPanel;

// What a screen reader sees of a panel: the role the panel was given, a name that says what it
// shows, and its caption as read-only text, so that the text changes of a live panel reach the
// screen reader. Children left out of the accessible tree stay out.
class SSPanelAccessible : public AccessibleContainer, public QAccessibleTextInterface {
public:
    explicit SSPanelAccessible(SSPanel* panel);

    QAccessible::Role role() const override;
    // The accessible name when the program gave one, else the caption, else the description.
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Makes Qt use this interface for every panel.
    static void install();

private:
    SSPanel* panel() const;
};
