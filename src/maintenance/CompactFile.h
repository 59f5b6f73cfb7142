// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maintenance/MainWindowActions.h"

#include <QObject>
#include <memory>

class DataControl;
class Form4;
class Prompts;
class ReportConnections;
struct ProgramState;

// The Compact File command. It outlives the main window it closes, so it belongs to whoever
// opens that window; it keeps the compact window, hidden between compactions.
class CompactFile : public QObject {
    Q_OBJECT

public:
    // The report previews let go of the catalogue through the connections while it is
    // replaced.
    CompactFile(const MainWindowActions& mainWindow, ProgramState& state, Prompts& prompts,
                ReportConnections& reportConnections, QObject* parent = nullptr);
    ~CompactFile() override;

    // Closes the records, shows the compact window and closes the main window so that the
    // catalogue file is free; the compaction follows at once.
    void start(DataControl& data1);

private:
    MainWindowActions m_mainWindow;
    ProgramState& m_state;
    Prompts& m_prompts;
    ReportConnections& m_reportConnections;
    std::unique_ptr<Form4> m_form4;
};
