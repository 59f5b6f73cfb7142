// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interruption.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

} // namespace

Interruption::Interruption() {
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a read waiting on a pipe returns EINTR
    sigaction(SIGINT, &action, &m_previous);
}

Interruption::~Interruption() {
    sigaction(SIGINT, &m_previous, nullptr);
}

bool Interruption::requested() {
    return interrupted != 0;
}
