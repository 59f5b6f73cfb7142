#include "selection/QueryBuilder.h"

#include <QStringList>

namespace {

const QString And = QStringLiteral(" AND ");

} // namespace

QString QueryBuilder::quoted(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString QueryBuilder::recordSource(const ProgramState& state) {
    const bool hasArtist = !state.ArtistCriteria.isEmpty();
    const bool hasCategory = !state.CategoryCriteria.isEmpty();
    const bool hasMedia = !state.MediaCriteria.isEmpty();
    if (!hasArtist && !hasCategory && !hasMedia)
        return AllRecords;

    QString artistPart;
    if (hasArtist) {
        artistPart = QStringLiteral("Audio.Artist >= ") + quoted(state.ArtistCriteria);
        if (hasCategory || hasMedia)
            artistPart += And;
    }
    QString categoryPart;
    if (hasCategory) {
        // The exclusion list is stored ready for the query, its names already quoted.
        categoryPart = state.CategoryCriteriaKind == ProgramState::CategoryKind::ExclusionList
                           ? QStringLiteral("Audio.Category <> ") + state.CategoryCriteria
                           : QStringLiteral("Audio.Category = ") + quoted(state.CategoryCriteria);
        if (hasMedia)
            categoryPart += And;
    }
    return QStringLiteral("SELECT * FROM Audio WHERE ") + artistPart + categoryPart +
           state.MediaCriteria + QStringLiteral(" ORDER BY Audio.Artist, Audio.Title");
}

QString QueryBuilder::exclusionList(const std::array<QString, 10>& categoryNames) {
    QStringList names;
    for (size_t i = 0; i <= 8; ++i)
        names << quoted(categoryNames.at(i));
    return names.join(QStringLiteral(" AND Audio.Category <> "));
}

QueryBuilder::MediaTexts QueryBuilder::mediaTexts(bool cd, bool lp, bool cassette) {
    QStringList criteria;
    QStringList formula;
    for (const auto& [ticked, field] :
         {std::pair{cd, "CD"}, std::pair{lp, "LP"}, std::pair{cassette, "Cassette"}}) {
        if (!ticked)
            continue;
        criteria << QStringLiteral("Audio.%1 = True").arg(QLatin1String(field));
        formula << QStringLiteral("{Audio.%1} = True").arg(QLatin1String(field));
    }
    return {criteria.join(And), formula.join(And)};
}
