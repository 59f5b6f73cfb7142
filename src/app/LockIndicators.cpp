// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LockIndicators.h"

#include "app/Form1.h"
#include "platform/desktop/MhState.h"
#include "platform/widgets/AccessibleTree.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"

LockIndicators::LockIndicators(Form1& form, QObject* parent)
    : QObject(parent) {
    watch(monitor(Qt::Key_CapsLock, QStringLiteral("kstCaps"), 3555, form), form.pnlCaps(),
          QStringLiteral("CAPS"), tr("Caps Lock"));
    watch(monitor(Qt::Key_NumLock, QStringLiteral("kstNum"), 4005, form), form.pnlNum(),
          QStringLiteral("NUM"), tr("Num Lock"));
}

MhState* LockIndicators::monitor(Qt::Key key, const QString& name, int left, Form1& form) {
    auto* kst = new MhState(key, form.pnlBar());
    kst->setObjectName(name);
    Twips::place(kst, left, 45, 420, 420);
    // The monitor is never seen; its pane says what it knows.
    AccessibleTree::leaveOut(kst);
    return kst;
}

// The pane is empty while the lock is off, so its name says the state either way.
void LockIndicators::watch(MhState* kst, SSPanel* pane, const QString& onText,
                           const QString& lockName) {
    auto show = [kst, pane, onText, lockName] {
        pane->setCaption(kst->isOn() ? onText : QString());
        pane->setAccessibleName(kst->isOn() ? tr("%1 on").arg(lockName)
                                            : tr("%1 off").arg(lockName));
    };
    connect(kst, &MhState::stateChanged, this, show);
    // A lock that is already on when the window opens shows at once where that can be known.
    show();
}
