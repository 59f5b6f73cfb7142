// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "app/Form1.h"
#include "platform/database/ReportConnections.h"
#include "state/ProgramState.h"

#include <memory>

// One program for one test: a fresh program folder, program-wide values and scripted prompts,
// and the main window started on them.
class ProgramUnderTest {
public:
    ProgramFolder folder;
    ProgramState state;
    ScriptedPrompts prompts;
    ReportConnections reportConnections;
    std::unique_ptr<Form1> form;

    // Makes the main window afresh and runs its start-up; false when the start-up ended the
    // program.
    bool start();
    // Starts, then shows the window and makes it active, so that its boxes can take the focus.
    bool startActive();
};
