// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CatalogueTable.h"

// Describes table Audio and the order table beside it, building a fresh value at each call and
// touching no database itself. The column names come from the header's constants, while the names
// of the order table's parts are spelled out here.
TableShape CatalogueTable::shape() {
    OrderShape order;
    order.table = QStringLiteral("AudioOrder");
    order.record = QStringLiteral("Record");
    order.ordered = {{Artist, QStringLiteral("ArtistKey")}, {Title, QStringLiteral("TitleKey")}};
    order.compared = {{Category, QStringLiteral("CategoryKey")}};
    // With the ordered and compared columns, these cover each of the six columns returned below
    // once.
    order.copied = {CD, LP, Cassette};
    order.staleRows = QStringLiteral("AudioOrderStale");
    order.state = QStringLiteral("AudioOrderState");
    order.insertTrigger = QStringLiteral("AudioOrderOnInsert");
    order.updateTrigger = QStringLiteral("AudioOrderOnUpdate");
    order.deleteTrigger = QStringLiteral("AudioOrderOnDelete");
    // These names also serve as keys above, but the lists are independent: changing one leaves the
    // other as it is.
    order.retiredColumns = {QStringLiteral("ArtistKey"), QStringLiteral("TitleKey"),
                            QStringLiteral("CategoryKey")};
    order.retiredObjects = {
        QStringLiteral("AudioKeysOnInsert"), QStringLiteral("AudioKeysOnUpdate"),
        QStringLiteral("AudioInOrder"),      QStringLiteral("AudioByArtistTitle"),
        QStringLiteral("AudioKeysStale"),    QStringLiteral("AudioKeysRules")};
    return {Name, {Artist, Title, Category, CD, LP, Cassette}, order};
}
