// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// How the rows of one kind of CSV file become catalogue records: the header says where each
// field is, then every row is mapped on its own.
class RowMapping {
public:
    struct Result {
        bool accepted = false;
        QString reason; // why a row is rejected
        QString note;   // what the report says of a row that is added all the same
    };

    virtual ~RowMapping() = default;

    // Reads the header row; the failure as a sentence, empty when the header fits.
    virtual QString readHeader(const QList<QByteArray>& fields) = 0;
    // Columns of the header that the mapping does not read, for the report.
    virtual QStringList ignoredColumns() const = 0;
    virtual Result map(const QList<QByteArray>& fields, CatalogueRecord& record) const = 0;
};
