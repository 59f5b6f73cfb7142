// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// What the compaction does to the main window, which holds the catalogue file open: it closes
// the window to free the file, and afterwards opens a fresh one with the whole start-up.
struct MainWindowActions {
    std::function<void()> close;
    // False when the start-up ended the program, after telling the user why.
    std::function<bool()> reopen;
};
