// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueStats.h"

#include "platform/database/Database.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrderSql.h"
#include "records/CatalogueTable.h"

#include <QTextStream>

namespace {

// Counts the Audio table in SQL and prints the totals as a plain text report. Counting fills a
// fresh CatalogueStats, with SQLite grouping the rows so that one result row stands for many
// records; the report is then written from those totals without the database. Both halves share
// the same array positions for categories, media and combinations, so a change to one side needs
// the same change on the other.
const QString Context = QStringLiteral("The catalogue could not be counted");

// Takes the first column of the first row; a statement that yields no row counts as 0.
qint64 single(Database& database, const QString& sql) {
    SqlStatement query(database.handle(), sql, Context);
    return query.step() ? query.int64(0) : 0;
}

// The bits are those of m_perCombination: 5 is 4 + 1 and gives "CD + Cassette", 4 gives "CD only",
// 0 gives "no medium".
QString combinationName(int combination) {
    QStringList media;
    if (combination & 4)
        media << QStringLiteral("CD");
    if (combination & 2)
        media << QStringLiteral("LP");
    if (combination & 1)
        media << QStringLiteral("Cassette");
    if (media.size() == 1)
        return media.first() + QStringLiteral(" only");
    return media.isEmpty() ? QStringLiteral("no medium") : media.join(QStringLiteral(" + "));
}

} // namespace

// The first name that matches takes the whole count, so no record is counted under two categories.
// A text matching none goes into Other and is also kept in m_unnamed for the report.
void CatalogueStats::addCategory(const QString& stored, qint64 records) {
    for (int i = 0; i < 10; ++i) {
        if (CategoryField::names(stored, m_names.at(size_t(i)))) {
            m_perCategory.at(size_t(i)) += records;
            return;
        }
    }
    m_perCategory.at(CategoryField::Other) += records;
    m_unnamed << qMakePair(stored, records);
}

qint64 CatalogueStats::records(Database& database) {
    return single(database, QStringLiteral("SELECT count(*) FROM Audio"));
}

CatalogueStats CatalogueStats::count(Database& database, const CategoryField::Names& names) {
    CatalogueStats stats;
    // addCategory compares against these names, so they must be set before the category rows are
    // read.
    stats.m_names = names;
    stats.m_records = records(database);
    // Artists count in the program's text order: "Björk" and "BJÖRK" are one.
    const TextOrderSql order(database.orderedShape());
    stats.m_artists =
        single(database, QStringLiteral("SELECT count(DISTINCT %1) FROM %2")
                             .arg(order.compared(CatalogueTable::Artist), order.entriesAlone()));
    {
        // Different stored texts can name the same category, which is why addCategory adds rather
        // than assigns. The ORDER BY also fixes the order of the unnamed texts in the report.
        SqlStatement query(database.handle(),
                           QStringLiteral("SELECT Category, count(*) FROM Audio GROUP BY Category "
                                          "ORDER BY Category"),
                           Context);
        while (query.step())
            stats.addCategory(query.value(0).toString(), query.int64(1));
    }
    // The <> 0 turns every non-zero flag into 1, so that 1 and -1 fall into the same group.
    SqlStatement media(database.handle(),
                       QStringLiteral("SELECT CD <> 0, LP <> 0, Cassette <> 0, count(*) FROM "
                                      "Audio GROUP BY 1, 2, 3"),
                       Context);
    while (media.step()) {
        const std::array<bool, 3> has = {media.int64(0) != 0, media.int64(1) != 0,
                                         media.int64(2) != 0};
        const qint64 records = media.int64(3);
        for (size_t i = 0; i < has.size(); ++i)
            stats.m_perMedium.at(i) += has.at(i) ? records : 0;
        // A record on CD and cassette counts once here, at 4 + 0 + 1 = 5, but twice in
        // m_perMedium, whose sum can therefore exceed the number of records.
        stats.m_perCombination.at(size_t(has[0] * 4 + has[1] * 2 + has[2])) += records;
    }
    return stats;
}

QString CatalogueStats::text() const {
    QString result;
    QTextStream out(&result);
    out << "Records: " << m_records << "\n";
    out << "Artists: " << m_artists << "\n\n";
    out << "Records per category:\n";
    for (size_t i = 0; i < m_names.size(); ++i)
        out << "  " << m_names.at(i) << ": " << m_perCategory.at(i) << "\n";
    // These counts are already part of the Other total above, not an addition to it.
    for (const auto& [stored, records] : m_unnamed)
        out << "    of which shown as Other: "
            << (stored.isEmpty() ? QStringLiteral("no category") : u'"' + stored + u'"') << ": "
            << records << "\n";
    out << "\nRecords per medium:\n";
    const QStringList media = {QStringLiteral("CD"), QStringLiteral("LP"),
                               QStringLiteral("Cassette")};
    for (size_t i = 0; i < m_perMedium.size(); ++i)
        out << "  " << media.at(qsizetype(i)) << ": " << m_perMedium.at(i) << "\n";
    out << "\nRecords per combination of media:\n";
    // Runs from all three media down to none; combinations without records are left out, while
    // categories and media are printed even at 0.
    for (int combination = 7; combination >= 0; --combination) {
        if (m_perCombination.at(size_t(combination)) > 0)
            out << "  " << combinationName(combination) << ": "
                << m_perCombination.at(size_t(combination)) << "\n";
    }
    return result;
}
