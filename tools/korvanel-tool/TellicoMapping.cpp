// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellicoMapping.h"

#include "ProgramCategories.h"

namespace {

// Maps the CSV rows of a Tellico collection to catalogue records by fixed position, so these
// values must follow the column order asCsv writes, Artist 0 to Medium 3. A row lacking an artist
// or title is refused; others get one category and at most one medium.
enum Column { Artist, Title, Genres, Medium };

} // namespace

TellicoMapping::TellicoMapping(const CategoryField::Names& names)
    : m_names(names) {}

// The positions are fixed, so the header is not examined and the empty string is returned.
QString TellicoMapping::readHeader(const QList<QByteArray>&) {
    return {};
}

RowMapping::Result TellicoMapping::map(const QList<QByteArray>& fields,
                                       CatalogueRecord& record) const {
    record = {};
    record.artist = QString::fromUtf8(fields.at(Artist));
    record.title = QString::fromUtf8(fields.at(Title));
    // Trimming serves the test alone; the record keeps the text's outer blanks.
    if (QStringView(record.artist).trimmed().isEmpty())
        return {false, QStringLiteral("no artist"), {}};
    if (QStringView(record.title).trimmed().isEmpty())
        return {false, QStringLiteral("no title"), {}};
    // Other stands unless a genre names a category; the first that does ends the search.
    record.category = m_names.at(CategoryField::Other);
    for (const QString& genre : QString::fromUtf8(fields.at(Genres)).split(u'\x1F')) {
        const int named = ProgramCategories::namedBy(genre, m_names);
        if (named >= 0) {
            record.category = m_names.at(size_t(named));
            break;
        }
    }
    const QString medium = QString::fromUtf8(fields.at(Medium));
    record.cd = medium == u"Compact Disc";
    record.lp = medium == u"Vinyl";
    record.cassette = medium == u"Cassette";
    if (medium.isEmpty() || record.cd || record.lp || record.cassette)
        return {true, {}, {}};
    return {true,
            {},
            QStringLiteral("added without a medium: the medium \"%1\" is no CD, vinyl or "
                           "cassette")
                .arg(medium)};
}
