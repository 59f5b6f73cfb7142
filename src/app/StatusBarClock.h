// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Form1;

// The status bar's one-second timer tmrTime: each tick shows the program clock's time of day
// in pnlTime and, while the window is minimised, turns the disc of its icon by showing the two
// disc pictures by turns.
class StatusBarClock : public QObject {
    Q_OBJECT

public:
    explicit StatusBarClock(Form1& form, QObject* parent = nullptr);

    // One tick of tmrTime.
    void tick();

private:
    void turnIcon();

    Form1& m_form;
    // The disc picture the next tick puts on the minimised window: 1 for Image1, 2 for Image2.
    // It survives a restore, so the disc turns on where it stopped when minimised again.
    int IconPhase = 1;
};
