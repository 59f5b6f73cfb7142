// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every record of a catalogue file as its six fields (Artist, Title, Category, CD, LP,
// Cassette; "NULL" for an absent value), read through a connection of the test's own, as
// another program would see the file. Empty when the file holds no readable catalogue.
namespace CatalogueRows {

enum class Order {
    AsWritten, // by rowid
    ByContent, // by every field, for files whose rowids a compaction may have renumbered
};

QList<QStringList> read(const QString& path, Order order);

} // namespace CatalogueRows
