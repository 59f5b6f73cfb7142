#pragma once

#include "state/ProgramState.h"

#include <QString>
#include <array>

// The texts of the record selection: the SQL record source built from the criteria, and the
// criteria texts that the criteria dialog writes. None of them needs a window.
namespace QueryBuilder {

// Every record, in artist and title order: the record source without any criterion.
inline const QString AllRecords =
    QStringLiteral("SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title");

// The media condition as SQL (MediaCriteria) and as a report formula (MediaFormula).
struct MediaTexts {
    QString criteria;
    QString formula;
};

// The text between single quotes, its own quotes doubled, so that in SQL it stays one string.
QString quoted(const QString& text);

// The record source for ArtistCriteria, CategoryCriteria (read as CategoryCriteriaKind says)
// and MediaCriteria.
QString recordSource(const ProgramState& state);

// Category names 0 to 8, each between single quotes with its quotes doubled, joined by
// " AND Audio.Category <> "; the record source puts the first comparison in front of it.
QString exclusionList(const std::array<QString, 10>& categoryNames);

// The ticked media joined by AND; both texts are empty when nothing is ticked.
MediaTexts mediaTexts(bool cd, bool lp, bool cassette);

} // namespace QueryBuilder
