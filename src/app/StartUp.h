#pragma once

#include <QString>

class Form1;

// The start-up sequence of the main window, run each time it is loaded: placement, welcome
// line, program directory, catalogue path, category names from the INI file, and the records.
class StartUp {
public:
    // The line written to the status line at every start.
    static const QString WelcomeLine;

    // Runs the sequence for a program in executableDir. False means the program must end: the
    // INI file could not supply every category name, or the catalogue could not be opened;
    // the user has been told which in a message box.
    static bool run(Form1& form, const QString& executableDir);

private:
    static bool readCategoryNames(Form1& form);
    static bool openRecords(Form1& form);
};
