#pragma once

#include "maintenance/MainWindowActions.h"

#include <QObject>
#include <memory>

class DataControl;
class Form4;
class Prompts;
struct ProgramState;

// The Compact File command. It outlives the main window it closes, so it belongs to whoever
// opens that window; it keeps the compact window, hidden between compactions.
class CompactFile : public QObject {
    Q_OBJECT

public:
    CompactFile(const MainWindowActions& mainWindow, ProgramState& state, Prompts& prompts,
                QObject* parent = nullptr);
    ~CompactFile() override;

    // Closes the records, shows the compact window and closes the main window so that the
    // catalogue file is free; the compaction follows at once.
    void start(DataControl& data1);

private:
    MainWindowActions m_mainWindow;
    ProgramState& m_state;
    Prompts& m_prompts;
    std::unique_ptr<Form4> m_form4;
};
