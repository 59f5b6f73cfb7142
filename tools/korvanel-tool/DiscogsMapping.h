// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvHeader.h"
#include "RowMapping.h"
#include "TextMemo.h"
#include "records/CategoryField.h"

// A Discogs collection export: Artist and Title without the number Discogs adds to tell
// namesakes apart, the media from the Format text, the category from the collection folder.
class DiscogsMapping : public RowMapping {
public:
    // The header of a Discogs collection export, which the Discogs form of export writes.
    static const QStringList Header;

    explicit DiscogsMapping(const CategoryField::Names& names);

    QString readHeader(const QList<QByteArray>& fields) override;
    QStringList ignoredColumns() const override;
    Result map(const QList<QByteArray>& fields, CatalogueRecord& record) const override;

    // "Prince (2)" is Prince; in "A (2), B (3)" each name loses its number.
    static QString withoutNamesakeNumber(const QString& artist);
    // Sets the media the Format text names (CD, CDr, SACD; Vinyl, LP, 12", 10", 7"; Cass);
    // false when it names none of them.
    static bool readFormat(const QString& format, CatalogueRecord& record);
    // The Format text for the media of a record.
    static QString formatFor(const CatalogueRecord& record);

private:
    QString categoryFor(const QString& folder) const;

    CategoryField::Names m_names;
    CsvHeader m_header;
    int m_artist = -1;
    int m_title = -1;
    int m_format = -1;
    int m_folder = -1;
    mutable TextMemo<QString> m_categories;
};
