// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSOptionGroup.h"

#include "platform/widgets/SSOption.h"

// Keeps at most one option checked by unchecking the others whenever one reports that it was
// checked. Unchecking emits toggled(false), which the handler ignores, so the signals do not go
// round in circles.
SSOptionGroup::SSOptionGroup(QObject* parent)
    : QObject(parent) {}

void SSOptionGroup::addOption(SSOption* option) {
    m_options.append(option);
    connect(option, &SSOption::toggled, this, [this, option](bool checked) {
        if (checked)
            deselectAllBut(option);
    });
    // An option checked before it joined sent no signal to this group; the newcomer wins.
    if (option->isChecked())
        deselectAllBut(option);
}

SSOption* SSOptionGroup::option(int index) const {
    return m_options.value(index);
}

int SSOptionGroup::count() const {
    return static_cast<int>(m_options.size());
}

int SSOptionGroup::selectedIndex() const {
    for (int i = 0; i < count(); ++i) {
        // A destroyed option leaves a null entry, so later indexes do not shift.
        if (m_options[i] && m_options[i]->isChecked())
            return i;
    }
    return -1;
}

void SSOptionGroup::clearSelection() {
    deselectAllBut(nullptr);
}

void SSOptionGroup::deselectAllBut(const SSOption* selected) {
    for (const QPointer<SSOption>& option : std::as_const(m_options)) {
        if (option && option != selected)
            option->setChecked(false);
    }
}
