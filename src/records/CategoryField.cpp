// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CategoryField.h"

#include "platform/database/TextOrder.h"

// Matches stored category text against a name, and picks the text to save for a selected option.
bool CategoryField::names(const QVariant& stored, const QString& name) {
    const QString text = stored.toString();
    return !text.isEmpty() && TextOrder::compare(text, name) == 0;
}

std::optional<QString> CategoryField::textToStore(int selectedOption, bool newRecord,
                                                  const Names& names) {
    if (selectedOption >= 0 && selectedOption < Other)
        return names.at(size_t(selectedOption));
    if (selectedOption == Other && newRecord)
        return names.at(Other);
    // Reached for -1, for Other on an existing record and for an index above 9; options 0 to 8
    // have already returned their names.
    return std::nullopt;
}
