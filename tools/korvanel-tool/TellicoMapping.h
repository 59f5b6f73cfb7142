// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvHeader.h"
#include "RowMapping.h"
#include "records/CategoryField.h"

// The entries of a Tellico music collection, as TellicoCollection::asCsv writes them: the
// artists as Tellico shows them ("; " between), the title, the first genre that names one of
// the categories (else Other) and the medium: Compact Disc a CD, Vinyl an LP, Cassette a
// cassette, any other none, noted in the report.
class TellicoMapping : public RowMapping {
public:
    explicit TellicoMapping(const CategoryField::Names& names);

    QString readHeader(const QList<QByteArray>& fields) override;
    QStringList ignoredColumns() const override { return {}; }
    Result map(const QList<QByteArray>& fields, CatalogueRecord& record) const override;

private:
    CategoryField::Names m_names;
};
