// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/ReportFormula.h"

#include "reporting/engine/Formula.h"
#include "state/ProgramState.h"

#include <QStringList>

namespace {

QString categoryCondition(const ProgramState& state) {
    if (state.CategoryCriteriaKind == ProgramState::CategoryKind::SingleName)
        return QStringLiteral("{Audio.Category} = ") + Formula::textLiteral(state.CategoryCriteria);
    // The other category: none of the nine named ones, whatever the criterion's own text.
    QStringList conditions;
    for (size_t i = 0; i <= 8; ++i)
        conditions << QStringLiteral("{Audio.Category} <> ") +
                          Formula::textLiteral(state.CategoryNames.at(i));
    return conditions.join(QStringLiteral(" AND "));
}

} // namespace

QString ReportFormula::forCurrentArtist(const QString& artist) {
    // The Z belongs inside the second text, so that it bounds the names that start with artist.
    return QStringLiteral("{Audio.Artist} >= ") + Formula::textLiteral(artist) +
           QStringLiteral(" AND {Audio.Artist} < ") + Formula::textLiteral(artist + u'Z');
}

QString ReportFormula::forSelectionCriteria(const ProgramState& state) {
    QString formula;
    if (!state.ArtistCriteria.isEmpty()) {
        formula = QStringLiteral("{Audio.Artist} >= ") + Formula::textLiteral(state.ArtistCriteria);
        if (!state.MediaCriteria.isEmpty() || !state.CategoryCriteria.isEmpty())
            formula += QStringLiteral(" AND ");
    }
    if (!state.MediaCriteria.isEmpty()) {
        formula += state.MediaFormula;
        if (!state.CategoryCriteria.isEmpty())
            formula += QStringLiteral(" AND ");
    }
    if (!state.CategoryCriteria.isEmpty())
        formula += categoryCondition(state);
    return formula;
}
