// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <array>
#include <functional>

class DataControl;
class QAction;
class QLineEdit;
class QPushButton;
class SSCheck;
class SSOption;
class SSOptionGroup;
class SSPanel;

// The controls of the main window that show and edit the current record, handed over by the
// window that owns them.
struct RecordControls {
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    SSCheck* ChkCD = nullptr;
    SSCheck* ChkLP = nullptr;
    SSCheck* ChkCassette = nullptr;
    std::array<SSOption*, 10> Opt1{};
    SSOptionGroup* Opt1Group = nullptr;
    DataControl* Data1 = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdUpdate = nullptr;
    QPushButton* CmdDelete = nullptr;
    SSPanel* pnlStatus = nullptr;
    // The menu items that would leave the record; they are off while a new record is entered.
    QList<QAction*> leavingItems;
    // Fits the status line's type to the window before a message is written into it.
    std::function<void()> AdjustStatusFont;

    QList<SSCheck*> media() const { return {ChkCD, ChkLP, ChkCassette}; }
};
