// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

// Ctrl+C as a request to stop, while one lives: the long commands look for it between rows,
// undo what they began and say so, instead of dying half way with a hot journal beside the
// catalogue. Elsewhere Ctrl+C ends the tool as usual.
class Interruption {
public:
    // Takes over SIGINT; a blocked read then returns to its caller instead of resuming.
    Interruption();
    // Gives SIGINT back.
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    static bool requested();

private:
    struct sigaction m_previous = {};
};
