// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TableShape.h"

#include <QString>

// Table Audio of the catalogue: one row per release.
namespace CatalogueTable {

inline const QString Name = QStringLiteral("Audio");
inline const QString Artist = QStringLiteral("Artist");
inline const QString Title = QStringLiteral("Title");
inline const QString Category = QStringLiteral("Category");
inline const QString CD = QStringLiteral("CD");
inline const QString LP = QStringLiteral("LP");
inline const QString Cassette = QStringLiteral("Cassette");

// What a file must hold to be opened as a catalogue, with the order table beside it by which
// its names are ordered and compared (dist/schema.sql holds the same shape).
TableShape shape();

} // namespace CatalogueTable
