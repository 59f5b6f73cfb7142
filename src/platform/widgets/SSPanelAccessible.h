// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ReadOnlyTextAccessible.h"

class SSPanel;

// What a screen reader sees of a panel: the role the panel was given, a name that says what it
// shows, and its caption as read-only text, so that the text changes of a live panel reach the
// screen reader. Children left out of the accessible tree stay out.
class SSPanelAccessible : public ReadOnlyTextAccessible {
public:
    explicit SSPanelAccessible(SSPanel* panel);

    QAccessible::Role role() const override;
    // The accessible name when the program gave one, else the caption, else the description.
    QString text(QAccessible::Text t) const override;
    using ReadOnlyTextAccessible::text;

    // Makes Qt use this interface for every panel.
    static void install();

protected:
    QString readText() const override;

private:
    SSPanel* panel() const;
};
