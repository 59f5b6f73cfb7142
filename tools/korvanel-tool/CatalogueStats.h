// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CategoryField.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>

class Database;

// Counts of the catalogue: records, artists, records per category, per medium and per
// combination of media. Text is grouped as the catalogue's columns compare it.
class CatalogueStats {
public:
    static CatalogueStats count(Database& database, const CategoryField::Names& names);
    // The number of records alone.
    static qint64 records(Database& database);

    // The report as the stats command prints it.
    QString text() const;

private:
    void addCategory(const QString& stored, qint64 records);

    CategoryField::Names m_names;
    qint64 m_records = 0;
    qint64 m_artists = 0;
    std::array<qint64, 10> m_perCategory{};
    // Texts that name none of the ten categories (the window shows them as Other).
    QList<QPair<QString, qint64>> m_unnamed;
    std::array<qint64, 3> m_perMedium{};
    // By CD * 4 + LP * 2 + Cassette.
    std::array<qint64, 8> m_perCombination{};
};
