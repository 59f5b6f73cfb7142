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

// The one of the nine named categories that a folder or genre names without regard to letter
// case and ampersands ("rock & roll" finds "&Rock && Roll"); -1 for none.
int namedBy(const QString& text, const CategoryField::Names& names);

} // namespace ProgramCategories
