// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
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
// SQLite's own verdict on the whole file ("ok"), as another program would ask for it.
QByteArray integrity(const QString& path);

} // namespace CatalogueRows
