// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DataControl;
class QAction;

// The main window's File menu items for the catalogue file and the data control that holds it.
struct MaintenanceControls {
    QAction* MnuRefresh = nullptr;
    QAction* MnuCompact = nullptr;
    DataControl* Data1 = nullptr;
};
