#include "ReportFormula.h"

#include "app/ProgramState.h"

namespace {

QString doubled(QString value) {
    return value.replace(u'\'', QStringLiteral("''"));
}

QString categoryCondition(const ProgramState& state) {
    if (state.CategoryCriteriaKind == ProgramState::CategoryKind::SingleName)
        return QStringLiteral("{Audio.Category} = ") +
               ReportFormula::literal(state.CategoryCriteria);
    // The other category: none of the nine named ones, whatever the criterion's own text.
    QString condition;
    for (int i = 0; i < 8; ++i)
        condition += QStringLiteral("{Audio.Category} <> ") +
                     ReportFormula::literal(state.CategoryNames.at(size_t(i))) +
                     QStringLiteral(" AND ");
    return condition + QStringLiteral("{Audio.Category} <> ") +
           ReportFormula::literal(state.CategoryNames.at(8));
}

} // namespace

QString ReportFormula::literal(const QString& value) {
    return u'\'' + doubled(value) + u'\'';
}

QString ReportFormula::forCurrentArtist(const QString& artist) {
    // The Z belongs inside the second text, so that it bounds the names that start with artist.
    return QStringLiteral("{Audio.Artist} >= '") + doubled(artist) +
           QStringLiteral("' AND {Audio.Artist} < '") + doubled(artist) + QStringLiteral("Z'");
}

QString ReportFormula::forSelectionCriteria(const ProgramState& state) {
    QString formula;
    if (!state.ArtistCriteria.isEmpty()) {
        formula = QStringLiteral("{Audio.Artist} >= ") + literal(state.ArtistCriteria);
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
