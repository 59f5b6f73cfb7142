// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSOption.h"

#include "platform/widgets/SSOptionAccessible.h"

#include <QAccessible>

// Builds an option button that a click can only select, and that reports each toggle to assistive
// technology.
SSOption::SSOption(QWidget* parent)
    : SSOption(QString(), parent) {}

SSOption::SSOption(const QString& caption, QWidget* parent)
    : CaptionedButton(caption, parent) {
    // A checked auto-exclusive button would ignore setChecked(false).
    setAutoExclusive(false);
    SSOptionAccessible::install();
    // Screen readers follow the selection as the group changes it.
    connect(this, &QAbstractButton::toggled, this, [this] {
        // The event names the state that changed, not its new value, so checked is set for a
        // deselection too.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void SSOption::nextCheckState() {
    setChecked(true);
}
