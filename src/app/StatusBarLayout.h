// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the status panes stand for a given outer window width, all in twips: the three small
// panes are kept at the right edge and the status line takes the width left of them.
struct StatusBarLayout {
    int numLeft;
    int capsLeft;
    int timeLeft;
    int statusWidth;

    static StatusBarLayout forWindowWidth(int outerWidth, int numWidth, int capsWidth,
                                          int timeWidth);
};
