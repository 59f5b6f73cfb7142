// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCategories.h"

#include "ToolFailure.h"
#include "state/Captions.h"
#include "state/CategoryNames.h"
#include "state/ProgramFiles.h"

// Loads the category names from the INI file and matches free text against them. An incomplete set
// raises ToolFailure, so callers get either all the names or none. The number of captions read
// serves as the number of the absent key: with 4 read, the message names the key stem followed by
// 4.
CategoryField::Names ProgramCategories::read(const ProgramFiles& files) {
    const CategoryNames read = CategoryNames::read(files.ini());
    if (!read.complete())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The File KORVANEL.INI is missing or corrupted (%1 "
                                         "has no %2 in section [%3]).")
                              .arg(files.ini(),
                                   CategoryNames::KeyStem + QString::number(read.captions().size()),
                                   CategoryNames::Section));
    return read.names();
}

int ProgramCategories::namedBy(const QString& text, const CategoryField::Names& names) {
    const QString bare = StripAmpersands(text);
    // Stopping before Other means the catch-all is never reported as a match; the caller sees -1
    // and decides for itself.
    for (int i = 0; i < CategoryField::Other; ++i) {
        if (CategoryField::names(bare, names.at(size_t(i))))
            return i;
    }
    return -1;
}
