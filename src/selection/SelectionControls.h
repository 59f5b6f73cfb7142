// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class DataControl;
class QAction;
class QWidget;
class SSOption;

// What the record selection needs of the main window: its criteria menu items, the data
// control that reads the records, and the window with its category options, over which the
// criteria dialog opens with the same captions.
struct SelectionControls {
    QAction* MnuByArtist = nullptr;
    QAction* MnuByCategory = nullptr;
    QAction* MnuByMedia = nullptr;
    QAction* MnuResetCriteria = nullptr;
    DataControl* Data1 = nullptr;
    QWidget* window = nullptr;
    std::array<SSOption*, 10> Opt1{};
};
