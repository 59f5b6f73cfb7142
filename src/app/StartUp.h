// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CatalogueOpening;
class Form1;
class Prompts;
struct ProgramState;

// The start-up sequence of the main window, run each time it is loaded: placement, welcome
// line, program directory, catalogue path, category names from the INI file, and the records.
class StartUp {
public:
    // The line written to the status line at every start.
    static const QString WelcomeLine;
    // The line shown while a catalogue of an older version is brought up to date.
    static const QString UpgradeLine;

    StartUp(Form1& form, ProgramState& state, Prompts& prompts);

    // Runs the sequence for the program folder programFolder. False means the program must end: the
    // INI file could not supply every category name, or the catalogue could not be opened;
    // the user has been told which in a message box. The catalogue is taken from opening where
    // it could open it.
    bool run(const QString& programFolder, CatalogueOpening* opening = nullptr);

private:
    bool readCategoryNames();
    bool openRecords();
    void showUpgrade();

    Form1& m_form;
    ProgramState& m_state;
    Prompts& m_prompts;
    CatalogueOpening* m_opening = nullptr;
};
