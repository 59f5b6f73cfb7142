#include "app/LockIndicators.h"

#include "app/Form1.h"
#include "platform/desktop/MhState.h"
#include "platform/widgets/SSPanel.h"
#include "platform/widgets/Twips.h"

LockIndicators::LockIndicators(Form1& form, QObject* parent)
    : QObject(parent) {
    watch(monitor(Qt::Key_CapsLock, QStringLiteral("kstCaps"), 3555, form), form.pnlCaps(),
          QStringLiteral("CAPS"));
    watch(monitor(Qt::Key_NumLock, QStringLiteral("kstNum"), 4005, form), form.pnlNum(),
          QStringLiteral("NUM"));
}

MhState* LockIndicators::monitor(Qt::Key key, const QString& name, int left, Form1& form) {
    auto* kst = new MhState(key, form.pnlBar());
    kst->setObjectName(name);
    Twips::place(kst, left, 45, 420, 420);
    return kst;
}

void LockIndicators::watch(MhState* kst, SSPanel* pane, const QString& onText) {
    auto show = [kst, pane, onText] {
        pane->setCaption(kst->isOn() ? onText : QString());
    };
    connect(kst, &MhState::stateChanged, this, show);
    // A lock that is already on when the window opens shows at once where that can be known.
    show();
}
