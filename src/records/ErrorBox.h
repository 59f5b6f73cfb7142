// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"

#include <QString>

// The box in which record operations report a failure: "Error! " and the engine's description
// in double quotes, titled with the program's name.
namespace ErrorBox {
void show(Prompts& prompts, const QString& description, Prompts::Style style);
} // namespace ErrorBox
