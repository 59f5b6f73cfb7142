#pragma once

#include <QWidget>

class MainWindowHost;
class Prompts;
struct ProgramState;

// The compact window: a grey, maximised window without controls that stands in for the main
// window while the catalogue file is compacted. It is shown for each compaction, runs it once
// the main window has closed, brings the main window back anew and hides itself again.
class Form4 : public QWidget {
    Q_OBJECT

public:
    Form4(MainWindowHost& host, ProgramState& state, Prompts& prompts);

    // Asks, compacts, tells the user, clears the criteria, brings the main window back and
    // hides this window. The main window must be closed, so that the file is free.
    void CompactDatabase();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void compactFiles();
    void ClearCriteria();

    MainWindowHost& m_host;
    ProgramState& m_state;
    Prompts& m_prompts;
};
