// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CategoryField.h"

class ProgramFiles;

// The ten category names of a program folder as the main window reads them (CategoryNames),
// a failure told on the command line.
namespace ProgramCategories {

// Raises ToolFailure when the INI file is missing or lacks a category, as the main window
// would refuse to start.
CategoryField::Names read(const ProgramFiles& files);

} // namespace ProgramCategories
