// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shows the busy cursor over every window of the program until the program next handles
// input, that is until its event loop runs again.
void ShowWaitCursor();
