// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscogsMapping.h"

#include "ProgramCategories.h"

#include <QRegularExpression>

// Turns the rows of a Discogs collection export into catalogue records. readHeader must succeed
// first, since it finds the positions by which map picks the fields of each row. map then cleans
// the artist, checks that artist and title are present, and derives the category from the folder
// and the media from the format. Its result either refuses the row with a reason or accepts it,
// with a remark when no medium was recognised.
const QStringList DiscogsMapping::Header = {QStringLiteral("Catalog#"),
                                            QStringLiteral("Artist"),
                                            QStringLiteral("Title"),
                                            QStringLiteral("Label"),
                                            QStringLiteral("Format"),
                                            QStringLiteral("Rating"),
                                            QStringLiteral("Released"),
                                            QStringLiteral("release_id"),
                                            QStringLiteral("CollectionFolder"),
                                            QStringLiteral("Date Added"),
                                            QStringLiteral("Collection Media Condition"),
                                            QStringLiteral("Collection Sleeve Condition"),
                                            QStringLiteral("Collection Notes")};

namespace {

const QString ArtistColumn = QStringLiteral("Artist");
const QString TitleColumn = QStringLiteral("Title");
const QString FormatColumn = QStringLiteral("Format");
const QString FolderColumn = QStringLiteral("CollectionFolder");

// Compares the whole token, so "CD" does not match "CD-ROM".
bool isOneOf(const QString& token, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) {
        return token.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

DiscogsMapping::DiscogsMapping(const CategoryField::Names& names)
    : m_names(names) {}

QString DiscogsMapping::readHeader(const QList<QByteArray>& fields) {
    m_header = CsvHeader(fields);
    const QString problem =
        m_header.problem({ArtistColumn, TitleColumn, FormatColumn, FolderColumn});
    // The positions are taken only from a header without problems, so none of them is -1 when map
    // uses them.
    if (!problem.isEmpty())
        return problem + QStringLiteral(" (is it a Discogs collection export?)");
    m_artist = m_header.column(ArtistColumn);
    m_title = m_header.column(TitleColumn);
    m_format = m_header.column(FormatColumn);
    m_folder = m_header.column(FolderColumn);
    return {};
}

// Every other column of a Discogs export is expected and has no place in the catalogue.
QStringList DiscogsMapping::ignoredColumns() const {
    // Header serves as the list of known names here, so only columns foreign to the export are
    // returned.
    return m_header.others(Header);
}

QString DiscogsMapping::withoutNamesakeNumber(const QString& artist) {
    // The lookahead requires the end, a comma or a spaced &, / or + after the number but leaves it
    // in place: "Nirvana (2), Cher" becomes "Nirvana, Cher", while "Live (2) Tour" stays whole.
    static const QRegularExpression number(QStringLiteral(R"( \(\d+\)(?=$|,| [&/+] ))"));
    return QString(artist).remove(number);
}

// Sets flags but never clears them, so the record must come in with its media unset. "2xLP, Album
// + CD" splits into three tokens: "2xLP" loses its quantity and sets lp, "Album" matches nothing,
// "CD" sets cd.
bool DiscogsMapping::readFormat(const QString& format, CatalogueRecord& record) {
    static const QRegularExpression separators(QStringLiteral("[,+]"));
    // The x is required, so the size in 12" is not taken for a quantity, while 2x12" is cut down
    // to 12".
    static const QRegularExpression quantity(QStringLiteral(R"(^\d+\s*[x×]\s*)"));
    bool any = false;
    for (QString token : format.split(separators)) {
        token = token.trimmed().remove(quantity);
        if (isOneOf(token, {"CD", "CDr", "SACD"}))
            record.cd = any = true;
        else if (isOneOf(token, {"Vinyl", "LP", "12\"", "10\"", "7\""}))
            record.lp = any = true;
        else if (isOneOf(token, {"Cass", "Cassette"}))
            record.cassette = any = true;
    }
    return any;
}

// The reverse of readFormat, using words it recognises: cd and lp give "CD, Vinyl", which reads
// back as the same two flags.
QString DiscogsMapping::formatFor(const CatalogueRecord& record) {
    QStringList media;
    if (record.cd)
        media << QStringLiteral("CD");
    if (record.lp)
        media << QStringLiteral("Vinyl");
    if (record.cassette)
        media << QStringLiteral("Cass");
    return media.join(QStringLiteral(", "));
}

// A folder that names none of the nine categories is Other.
QString DiscogsMapping::categoryFor(const QString& folder) const {
    return m_categories.of(folder, [&] {
        const int named = ProgramCategories::namedBy(folder, m_names);
        // The name comes from m_names, so the record gets the catalogue's spelling and not the
        // folder's.
        return m_names.at(size_t(named < 0 ? int(CategoryField::Other) : named));
    });
}

RowMapping::Result DiscogsMapping::map(const QList<QByteArray>& fields,
                                       CatalogueRecord& record) const {
    // Clears whatever an earlier row left behind, above all the media flags.
    record = {};
    // The row must reach the highest of the four positions, as QList::at() accepts no index beyond
    // the end.
    record.artist = withoutNamesakeNumber(QString::fromUtf8(fields.at(m_artist)));
    record.title = QString::fromUtf8(fields.at(m_title));
    // Tested after the number is removed, so an artist of " (2)" is refused as well. Trimming is
    // for the test alone; the record keeps its blanks.
    if (QStringView(record.artist).trimmed().isEmpty())
        return {false, QStringLiteral("no Artist"), {}};
    if (QStringView(record.title).trimmed().isEmpty())
        return {false, QStringLiteral("no Title"), {}};
    record.category = categoryFor(QString::fromUtf8(fields.at(m_folder)));
    const QString format = QString::fromUtf8(fields.at(m_format));
    if (readFormat(format, record))
        return {true, {}, {}};
    // Still a success: the record is added with all three media unset, and the third value carries
    // the remark.
    return {true,
            {},
            QStringLiteral("added without a medium: the Format \"%1\" names no CD, vinyl or "
                           "cassette")
                .arg(format)};
}
