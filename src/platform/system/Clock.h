// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <memory>

// The program's one clock: the time of day in the status bar and the print date of a report
// come from here, so that a test can set the time they show.
class Clock {
public:
    virtual ~Clock() = default;

    // The local date and time of the clock in use.
    static QDateTime now();
    // Puts a clock in place of the system's; an empty pointer brings the system's back.
    static void use(std::unique_ptr<Clock> clock);

protected:
    virtual QDateTime currentDateTime() const = 0;
};

// A clock that shows a time the test sets and changes.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime time)
        : m_time(std::move(time)) {}
    void set(const QDateTime& time) { m_time = time; }

protected:
    QDateTime currentDateTime() const override { return m_time; }

private:
    QDateTime m_time;
};
