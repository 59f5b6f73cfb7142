// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct ProgramState;

// The selection formulas the print dialog hands to the report control, in the report's formula
// language. Every value between apostrophes has its apostrophes doubled, so no value can end
// its text early or add conditions of its own.
namespace ReportFormula {

// The records of the artist and of the names that continue the artist's text with a
// character sorting before Z.
QString forCurrentArtist(const QString& artist);

// The records of the current selection criteria: artist, then media, then category; empty
// without a criterion.
QString forSelectionCriteria(const ProgramState& state);

} // namespace ReportFormula
