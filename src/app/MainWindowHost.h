// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/ReportConnections.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class CompactFile;
class Form1;
class Prompts;
struct ProgramState;

// Creates the main window, hands its controls to the parts of the program that act on them,
// runs its start-up and shows it. The program ends when the main window closes, unless the
// window was closed to be opened anew (as around a compaction).
class MainWindowHost : public QObject {
    Q_OBJECT

public:
    MainWindowHost(ProgramState& state, Prompts& prompts, const QString& programFolder);
    ~MainWindowHost() override;

    // A main window with the records, selection, reporting and maintenance wired to its
    // controls, not yet started. Compact File works only when a compaction is given.
    static std::unique_ptr<Form1> buildMainWindow(ProgramState& state, Prompts& prompts,
                                                  ReportConnections& reportConnections,
                                                  CompactFile* compaction);

    // Loads a fresh main window with the whole start-up and shows it maximised. False when the
    // start-up ended the program.
    bool openMainWindow();
    // Closes and discards the main window without ending the program.
    void closeMainWindow();
    Form1* mainWindow() const;
    ReportConnections& reportConnections() { return m_reportConnections; }

private:
    ProgramState& m_state;
    Prompts& m_prompts;
    QString m_programFolder;
    // The previews of the reports printed from any main window, and the compactions that make
    // them let go of the catalogue.
    ReportConnections m_reportConnections;
    CompactFile* m_compaction;
    QPointer<Form1> m_form;
    bool m_reopening = false;
};
