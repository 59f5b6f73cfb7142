// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Clock.h"

namespace {

// Built on the first call, so it is ready even during static initialisation; empty means the
// system's time.
std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> clock;
    return clock;
}

} // namespace

QDateTime Clock::now() {
    const std::unique_ptr<Clock>& clock = installed();
    return clock ? clock->currentDateTime() : QDateTime::currentDateTime();
}

void Clock::use(std::unique_ptr<Clock> clock) {
    // Destroys the clock installed before, so pointers to it dangle.
    installed() = std::move(clock);
}
