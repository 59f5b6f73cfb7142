// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StatusBarClock.h"

#include "app/Form1.h"
#include "platform/system/Clock.h"
#include "platform/widgets/SSPanel.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>

// Runs the status bar's clock from a timer that belongs to pnlBar and starts at once. Each timeout
// calls tick, which calls turnIcon only while the window is minimised. The first tick comes a
// second after construction.
StatusBarClock::StatusBarClock(Form1& form, QObject* parent)
    : QObject(parent)
    , m_form(form) {
    auto* tmrTime = new QTimer(form.pnlBar());
    tmrTime->setObjectName(QStringLiteral("tmrTime"));
    tmrTime->setInterval(1000);
    connect(tmrTime, &QTimer::timeout, this, &StatusBarClock::tick);
    tmrTime->start();
}

void StatusBarClock::tick() {
    m_form.pnlTime()->setCaption(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
    if (m_form.isMinimized())
        turnIcon();
}

// From the initial phase 1, successive calls show Image1, Image2, then Image1 again.
void StatusBarClock::turnIcon() {
    if (IconPhase == 1) {
        m_form.setWindowIcon(QIcon(m_form.Image1()->pixmap()));
        IconPhase = 2;
    } else {
        m_form.setWindowIcon(QIcon(m_form.Image2()->pixmap()));
        IconPhase = 1;
    }
}
