// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// Copies of the catalogue made and put back with SQLite's online backup, which reads a
// consistent state of the file while other connections use it and writes through the
// target's own journal. Every copy is checked (quick_check and the record count) and synced
// before it is reported.
namespace CatalogueBackup {

struct Copy {
    QString path;
    qint64 records = 0;
};

// "korvanel-backup-2026-12-24-093015.mdb": sorts by date and opens as a catalogue.
QString defaultName(const QDateTime& time);
// "korvanel-before-restore-2026-12-24-093015.mdb": the catalogue as it was before a restore.
QString keptName(const QDateTime& time);

// Writes a checked copy of the catalogue to target, which must not exist yet. Raises
// ToolFailure or DatabaseError, leaving no partial file behind.
Copy backUp(const QString& catalogue, const QString& target);

// Puts the backup's records in place of the catalogue's, after keeping the catalogue as it
// was in a copy of its own (named in the result's path, empty when there was no catalogue).
// Refuses while another program has the catalogue open.
Copy restore(const QString& catalogue, const QString& backup, const QString& keptCopy);

} // namespace CatalogueBackup
