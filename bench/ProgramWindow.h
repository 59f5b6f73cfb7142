// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PrintedPrompts.h"
#include "platform/database/ReportConnections.h"
#include "state/ProgramState.h"

#include <QString>
#include <memory>

class CatalogueOpening;
class Form1;

// The program's main window built as the program builds it, in its style and type, with the
// state, prompts and report connections it works with, for the benchmarks that show it. The
// QApplication must exist first. Given the folder it will start on, the catalogue there is
// opened while the window is built, as the program does.
class ProgramWindow {
public:
    explicit ProgramWindow(const QString& folder = QString());
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    Form1& form() const { return *m_form; }
    // The program's start-up on the folder's files; false when it would have ended the program.
    bool start(const QString& folder);

private:
    ProgramState m_state;
    PrintedPrompts m_prompts;
    ReportConnections m_reportConnections;
    std::unique_ptr<CatalogueOpening> m_opening;
    std::unique_ptr<Form1> m_form;
};
