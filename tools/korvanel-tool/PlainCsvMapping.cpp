// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainCsvMapping.h"

#include "records/CatalogueTable.h"

// Turns rows of the tool's own CSV form into catalogue records. readHeader has to succeed first:
// it records where each known column stands in this file, and map then uses those positions for
// each row. Category spellings come from the names given at construction, and a row that cannot be
// used is returned with a reason instead of being raised as an error.
const QStringList PlainCsvMapping::Columns = {CatalogueTable::Artist,   CatalogueTable::Title,
                                              CatalogueTable::Category, CatalogueTable::CD,
                                              CatalogueTable::LP,       CatalogueTable::Cassette};
const QStringList PlainCsvMapping::Required = {CatalogueTable::Artist, CatalogueTable::Title};

namespace {

// The values index both Columns and m_columns, so their order must stay that of Columns: LP is 4
// here and the fifth name there.
enum Column { Artist, Title, Category, CD, LP, Cassette };

} // namespace

PlainCsvMapping::PlainCsvMapping(const CategoryField::Names& names)
    : m_names(names) {}

QString PlainCsvMapping::readHeader(const QList<QByteArray>& fields) {
    m_header = CsvHeader(fields);
    const QString problem = m_header.problem(Required);
    if (!problem.isEmpty())
        return problem;
    // A column the file lacks is stored as a negative position, which map tests for. With the
    // header "Title,Artist" m_columns begins 1, 0 and the other four are negative.
    for (int i = 0; i < int(Columns.size()); ++i)
        m_columns.at(size_t(i)) = m_header.column(Columns.at(i));
    return {};
}

QStringList PlainCsvMapping::ignoredColumns() const {
    return m_header.others(Columns);
}

std::optional<bool> PlainCsvMapping::yesNo(const QByteArray& field) {
    const QByteArrayView text = QByteArrayView(field).trimmed();
    auto is = [&](const char* word) {
        return text.compare(word, Qt::CaseInsensitive) == 0;
    };
    if (text.isEmpty() || is("no") || is("false") || is("0"))
        return false;
    if (is("yes") || is("true") || is("1"))
        return true;
    return std::nullopt;
}

QString PlainCsvMapping::categoryToStore(const QString& text) const {
    if (text.isEmpty())
        return {};
    // The lambda gives the first configured name that matches, or the text itself when none does.
    // It depends on nothing but the text and the fixed m_names, so its result may be remembered
    // per text.
    return m_categories.of(text, [&] {
        for (const QString& name : m_names) {
            if (CategoryField::names(text, name))
                return name;
        }
        return text;
    });
}

RowMapping::Result PlainCsvMapping::map(const QList<QByteArray>& fields,
                                        CatalogueRecord& record) const {
    // Stands in for the field of a missing column. It is static because the lambda returns a
    // reference, which must not point to a temporary.
    static const QByteArray absent;
    auto field = [&](Column column) -> const QByteArray& {
        const int at = m_columns.at(size_t(column));
        return at < 0 ? absent : fields.at(at);
    };
    record.artist = QString::fromUtf8(field(Artist));
    record.title = QString::fromUtf8(field(Title));
    // Trimming serves the test alone; the record keeps the spaces around the text. A row refused
    // here or further down leaves the record partly filled, so its contents count only when the
    // result begins with true.
    if (QStringView(record.artist).trimmed().isEmpty())
        return {false, QStringLiteral("no Artist"), {}};
    if (QStringView(record.title).trimmed().isEmpty())
        return {false, QStringLiteral("no Title"), {}};
    // A missing column and an empty field differ: the first gives the name at Other, the second no
    // category.
    record.category = m_columns.at(Category) < 0
                          ? m_names.at(CategoryField::Other)
                          : categoryToStore(QString::fromUtf8(field(Category)));
    const std::array<std::pair<Column, bool*>, 3> media = {
        {{CD, &record.cd}, {LP, &record.lp}, {Cassette, &record.cassette}}};
    for (const auto& [column, value] : media) {
        const std::optional<bool> parsed = yesNo(field(column));
        if (!parsed)
            return {false,
                    QStringLiteral("the %1 field holds \"%2\", not Yes/No, True/False, 1/0 or "
                                   "empty")
                        .arg(Columns.at(column), QString::fromUtf8(field(column))),
                    {}};
        *value = *parsed;
    }
    return {true, {}, {}};
}
