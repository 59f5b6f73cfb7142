// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// How a record's Category text maps onto the ten category options and back. The text is a
// name, not a number, so a record may hold a name that no option carries any more.
class CategoryField {
public:
    using Names = std::array<QString, 10>;
    static constexpr int Other = 9;

    // Whether the stored text names this category, compared as the catalogue compares text;
    // an empty or absent text names no category, not even one with an empty name.
    static bool names(const QVariant& stored, const QString& name);

    // The text to store for the selected option (-1 for none), or nothing when the stored
    // text stays: an existing record saved with Other keeps the name it had.
    static std::optional<QString> textToStore(int selectedOption, bool newRecord,
                                              const Names& names);
};
