// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class SSOption;

// What a screen reader sees of an option button. Qt reports a button that is not
// auto-exclusive as a check box; these options form an exclusive group of their own, so they
// are reported as the radio buttons they are.
class SSOptionAccessible : public QAccessibleWidget {
public:
    explicit SSOptionAccessible(SSOption* option);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    // The access key of the caption, as Qt reports it for the other buttons.
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Makes Qt use this interface for every option button.
    static void install();

private:
    SSOption* option() const;
};
