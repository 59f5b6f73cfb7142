#include "records/CatalogueTable.h"

TableShape CatalogueTable::shape() {
    SortKeyShape keys;
    keys.fields = {{Artist, QStringLiteral("ArtistKey")},
                   {Title, QStringLiteral("TitleKey")},
                   {Category, QStringLiteral("CategoryKey")}};
    keys.index = QStringLiteral("AudioInOrder");
    keys.indexColumns = {QStringLiteral("ArtistKey"),
                         QStringLiteral("TitleKey"),
                         QStringLiteral("CategoryKey"),
                         CD,
                         LP,
                         Cassette};
    keys.staleRows = QStringLiteral("AudioKeysStale");
    keys.insertTrigger = QStringLiteral("AudioKeysOnInsert");
    keys.updateTrigger = QStringLiteral("AudioKeysOnUpdate");
    keys.rulesTable = QStringLiteral("AudioKeysRules");
    keys.retiredIndexes = {QStringLiteral("AudioByArtistTitle")};
    return {Name, {Artist, Title, Category, CD, LP, Cassette}, keys};
}
