// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/Selection.h"
#include "state/ProgramState.h"

#include <QString>
#include <QStringList>
#include <array>

// The record selection built from the criteria, and the criteria texts that the criteria
// dialog writes. None of them needs a window.
namespace QueryBuilder {

// Every record, in artist and title order: the selection without any criterion.
Selection allRecords();

// The media condition as SQL (MediaCriteria), as a report formula (MediaFormula), and the
// fields it tests.
struct MediaTexts {
    QString criteria;
    QString formula;
    QStringList fields;
};

// The text between single quotes, its own quotes doubled, so that in SQL it stays one string.
QString quoted(const QString& text);

// The selection for ArtistCriteria, CategoryCriteria (read as CategoryCriteriaKind says, the
// exclusion list standing for category names 0 to 8) and the media of MediaCriteriaFields.
Selection selection(const ProgramState& state);
// Its SQL text, the record source the program state holds.
QString recordSource(const ProgramState& state);

// Category names 0 to 8, each between single quotes with its quotes doubled, joined by
// " AND Audio.Category <> "; the record source puts the first comparison in front of it.
QString exclusionList(const std::array<QString, 10>& categoryNames);

// The ticked media joined by AND; the texts are empty when nothing is ticked.
MediaTexts mediaTexts(bool cd, bool lp, bool cassette);

} // namespace QueryBuilder
