// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A Tellico collection file: the zipped .tc that Tellico saves, or its tellico.xml alone.
class TellicoCollection {
public:
    // One entry as the import takes it.
    struct Entry {
        QString id;
        QString title;
        QStringList artists;
        QStringList genres;
        QString medium;
    };

    // The entries of a music collection; raises ToolFailure for a file that is not a Tellico
    // collection and for a collection of another type.
    static QList<Entry> read(const QByteArray& bytes, const QString& fileName);
    // The entries as CSV rows Artist, Title, Genres (a unit separator between), Medium, for
    // the import; lines, when given, gets the entry's id of each row by the line it starts on.
    static QByteArray asCsv(const QList<Entry>& entries, QHash<qint64, QString>* lines);
    // A .tc file of a music collection holding the records.
    static QByteArray write(const QList<CatalogueRecord>& records);

    // Tellico's medium for a record's first medium (CD, LP, cassette), empty for none.
    static QString mediumFor(const CatalogueRecord& record);
};
