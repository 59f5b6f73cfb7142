// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StatusBarLayout.h"

#include <algorithm>

StatusBarLayout StatusBarLayout::forWindowWidth(int outerWidth, int numWidth, int capsWidth,
                                                int timeWidth) {
    StatusBarLayout layout{};
    layout.numLeft = outerWidth - numWidth - 300;
    layout.capsLeft = layout.numLeft - capsWidth - 50;
    layout.timeLeft = layout.capsLeft - timeWidth - 50;
    // Below 2590 twips the status line would get a negative width; it is held at zero.
    layout.statusWidth = std::max(0, layout.timeLeft - 300);
    return layout;
}
