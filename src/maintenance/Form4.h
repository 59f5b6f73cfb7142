// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maintenance/CompactionSequence.h"

#include <QString>
#include <QWidget>
#include <functional>

class Prompts;
struct ProgramState;

// The compact window: a grey, maximised window without controls that stands in for the main
// window while the catalogue file is compacted. It is shown for each compaction, runs it once
// the main window has closed, brings the main window back anew and hides itself again.
class Form4 : public QWidget {
    Q_OBJECT

public:
    // Once compacted, the main window comes back through reopenMainWindow, which is false when
    // its start-up ended the program.
    Form4(std::function<bool()> reopenMainWindow, ProgramState& state, Prompts& prompts);

    // Asks, compacts, tells the user, clears the criteria, brings the main window back and
    // hides this window. The main window must be closed, so that the file is free.
    void CompactDatabase();

    // Painted in the window while a compaction takes longer than a moment, with the megabytes
    // of the copy written and of the catalogue.
    static inline const QString ProgressLine =
        QStringLiteral("Compacting the catalogue, please wait... %1 MB of %2 MB written.");
    static constexpr int QuietMilliseconds = 500;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void compactFiles();
    CompactionSequence::Result runPainted(const std::function<CompactionSequence::Result()>& work);
    void ClearCriteria();

    std::function<bool()> m_reopenMainWindow;
    ProgramState& m_state;
    Prompts& m_prompts;
    QString m_progress;
};
