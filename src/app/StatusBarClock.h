#pragma once

#include <QObject>
#include <QTime>
#include <functional>

class Form1;

// The status bar's one-second timer tmrTime: each tick shows the time of day in pnlTime and,
// while the window is minimised, turns the disc of its icon by showing the two disc pictures
// by turns.
class StatusBarClock : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QTime()>;

    explicit StatusBarClock(Form1& form, QObject* parent = nullptr);

    // Where the time of day comes from; the system clock unless a test says otherwise.
    void setClock(Clock clock);

    // One tick of tmrTime.
    void tick();

private:
    void turnIcon();

    Form1& m_form;
    Clock m_clock;
    // The disc picture the next tick puts on the minimised window: 1 for Image1, 2 for Image2.
    // It survives a restore, so the disc turns on where it stopped when minimised again.
    int IconPhase = 1;
};
