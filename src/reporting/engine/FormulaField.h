// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A field that a selection formula may name as {Table.Field}, with the kind of its values.
struct FormulaField {
    enum class Type { Text, YesNo };

    QString name;
    Type type = Type::Text;

    bool operator==(const FormulaField&) const = default;
};
