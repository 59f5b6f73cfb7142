// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaField.h"

#include <QList>

// The fields of table Audio as the report engine reads them from a catalogue, for checks of
// the formula language and the template reader that need no catalogue file.
inline const QList<FormulaField> audioFields = {
    {QStringLiteral("Artist"), FormulaField::Type::Text},
    {QStringLiteral("Title"), FormulaField::Type::Text},
    {QStringLiteral("Category"), FormulaField::Type::Text},
    {QStringLiteral("CD"), FormulaField::Type::YesNo},
    {QStringLiteral("LP"), FormulaField::Type::YesNo},
    {QStringLiteral("Cassette"), FormulaField::Type::YesNo},
};
