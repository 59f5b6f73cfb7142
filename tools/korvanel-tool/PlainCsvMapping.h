// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvHeader.h"
#include "RowMapping.h"
#include "TextMemo.h"
#include "records/CategoryField.h"

#include <optional>

// The tool's own CSV form: Artist, Title, Category, CD, LP, Cassette in any order, only Artist
// and Title required. A category that names one of the ten categories is stored in the INI
// file's spelling, any other as given; an empty one is stored as no category. Without a
// Category column every record is Other, without a medium's column none has it.
class PlainCsvMapping : public RowMapping {
public:
    static const QStringList Columns;
    static const QStringList Required;

    explicit PlainCsvMapping(const CategoryField::Names& names);

    QString readHeader(const QList<QByteArray>& fields) override;
    QStringList ignoredColumns() const override;
    Result map(const QList<QByteArray>& fields, CatalogueRecord& record) const override;

    // Yes/No, True/False, 1/0 in any letter case, empty for No; nothing for another text.
    static std::optional<bool> yesNo(const QByteArray& field);

private:
    QString categoryToStore(const QString& text) const;

    CategoryField::Names m_names;
    CsvHeader m_header;
    std::array<int, 6> m_columns{};
    mutable TextMemo<QString> m_categories;
};
