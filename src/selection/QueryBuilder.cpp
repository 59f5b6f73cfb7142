// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/QueryBuilder.h"

#include "records/CatalogueTable.h"

namespace {

// Turns the criteria in the program state into a Selection, and writes the text forms of the
// category and media criteria. selection starts from allRecords and appends conditions to it;
// recordSource is the text of that same result. Those texts are not parsed back, since the
// conditions come from the lists and names in the state.
const QString And = QStringLiteral(" AND ");

} // namespace

Selection QueryBuilder::allRecords() {
    return {CatalogueTable::Name, {}, {CatalogueTable::Artist, CatalogueTable::Title}};
}

QString QueryBuilder::quoted(const QString& text) {
    return Selection::quoted(text);
}

Selection QueryBuilder::selection(const ProgramState& state) {
    Selection selection = allRecords();
    // A starting point rather than a match: with "C", Cat is kept, and so is Zed.
    if (!state.ArtistCriteria.isEmpty())
        selection.conditions << Selection::Condition{CatalogueTable::Artist, QStringLiteral(">="),
                                                     state.ArtistCriteria};
    // For the exclusion list, CategoryCriteria only has to be non-empty; the nine comparisons are
    // made from CategoryNames, because the joined list is no single value to compare with.
    if (state.CategoryCriteriaKind == ProgramState::CategoryKind::ExclusionList &&
        !state.CategoryCriteria.isEmpty()) {
        for (size_t i = 0; i <= 8; ++i)
            selection.conditions << Selection::Condition{
                CatalogueTable::Category, QStringLiteral("<>"), state.CategoryNames.at(i)};
    } else if (!state.CategoryCriteria.isEmpty()) {
        selection.conditions << Selection::Condition{CatalogueTable::Category, QStringLiteral("="),
                                                     state.CategoryCriteria};
    }
    for (const QString& medium : state.MediaCriteriaFields)
        selection.conditions << Selection::Condition{medium, QStringLiteral("="), true};
    return selection;
}

QString QueryBuilder::recordSource(const ProgramState& state) {
    return selection(state).text();
}

QString QueryBuilder::exclusionList(const std::array<QString, 10>& categoryNames) {
    QStringList names;
    // Index 9 stays out, so a record whose category is none of the nine names still passes.
    for (size_t i = 0; i <= 8; ++i)
        names << quoted(categoryNames.at(i));
    return names.join(QStringLiteral(" AND Audio.Category <> "));
}

QueryBuilder::MediaTexts QueryBuilder::mediaTexts(bool cd, bool lp, bool cassette) {
    MediaTexts media;
    QStringList criteria;
    QStringList formula;
    // With cd and lp true, both texts hold two comparisons joined by AND, so a record must have
    // both media.
    for (const auto& [ticked, field] :
         {std::pair{cd, CatalogueTable::CD}, std::pair{lp, CatalogueTable::LP},
          std::pair{cassette, CatalogueTable::Cassette}}) {
        if (!ticked)
            continue;
        criteria << QStringLiteral("Audio.%1 = True").arg(field);
        formula << QStringLiteral("{Audio.%1} = True").arg(field);
        media.fields << field;
    }
    media.criteria = criteria.join(And);
    media.formula = formula.join(And);
    return media;
}
