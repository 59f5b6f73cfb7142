// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/Database.h"

#include <QByteArray>
#include <QString>

// Whether a file holds a whole catalogue: an SQLite database with table Audio that passes the
// engine's structural check.
namespace CatalogueCheck {

// The number of records in the catalogue at path, read without writing to it; raises
// DatabaseError, naming the file, when it is no whole catalogue.
qint64 recordCount(const QString& path, Database::Access access = Database::Access::ReadOnly);

// A digest of every record with its rowid, in rowid order, read without writing: two files
// with the same digest hold the same records, as a compacted copy and its source do.
QByteArray recordsDigest(const QString& path, Database::Access access = Database::Access::ReadOnly);

} // namespace CatalogueCheck
