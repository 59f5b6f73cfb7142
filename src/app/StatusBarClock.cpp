#include "StatusBarClock.h"

#include "Form1.h"
#include "platform/SSPanel.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>

StatusBarClock::StatusBarClock(Form1& form, QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_clock(&QTime::currentTime) {
    auto* tmrTime = new QTimer(form.pnlBar());
    tmrTime->setObjectName(QStringLiteral("tmrTime"));
    tmrTime->setInterval(1000);
    connect(tmrTime, &QTimer::timeout, this, &StatusBarClock::tick);
    tmrTime->start();
}

void StatusBarClock::setClock(Clock clock) {
    m_clock = std::move(clock);
}

void StatusBarClock::tick() {
    m_form.pnlTime()->setCaption(m_clock().toString(QStringLiteral("HH:mm:ss")));
    if (m_form.isMinimized())
        turnIcon();
}

void StatusBarClock::turnIcon() {
    if (IconPhase == 1) {
        m_form.setWindowIcon(QIcon(m_form.Image1()->pixmap()));
        IconPhase = 2;
    } else {
        m_form.setWindowIcon(QIcon(m_form.Image2()->pixmap()));
        IconPhase = 1;
    }
}
