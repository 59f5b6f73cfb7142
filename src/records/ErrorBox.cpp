// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ErrorBox.h"

#include "state/ProgramName.h"

// Puts the description into the fixed wording and leaves the display to prompts.
void ErrorBox::show(Prompts& prompts, const QString& description, Prompts::Style style) {
    prompts.messageBox(QStringLiteral("Error! \"%1\"").arg(description), ProgramName, style);
}
