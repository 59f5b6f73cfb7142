// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueSearch.h"

#include "CataloguePages.h"
#include "TextMatch.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrderSql.h"
#include "records/CatalogueTable.h"

#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {

// Finds the records whose artist or title the matcher accepts and returns them in the main
// window's order. SQLite calls the matcher through a function registered on the connection for as
// long as the search object lives, so database and matcher must outlive it. The table is first
// scanned in spans of rowids, gathering the matches by rowid; the ordering entries are then read
// page by page and each match is moved out as its entry comes up. Each span and page is a
// statement of its own, which keeps the single reads short.
constexpr char MatchFunction[] = "korvanel_search_holds";

// Has to follow the order of the columns in addMatches, which puts the rowid first.
enum Column { Record, Artist, Title, Category, CD, LP, Cassette };

// NULL gives a null text and so counts as no match. The text is fetched before its length, because
// sqlite3_value_text may convert the value, and the byte count has to be that of the converted
// text.
void holds(sqlite3_context* context, int, sqlite3_value** values) {
    auto* match = static_cast<TextMatch*>(sqlite3_user_data(context));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    sqlite3_result_int(
        context, text && match->foundIn(QByteArrayView(text, sqlite3_value_bytes(values[0]))));
}

QString readContext() {
    return QStringLiteral("The catalogue could not be read");
}

} // namespace

CatalogueSearch::CatalogueSearch(Database& database, TextMatch& match)
    : CatalogueSearch(database, match, Paging{}) {}

CatalogueSearch::CatalogueSearch(Database& database, TextMatch& match, Paging paging)
    : m_database(database)
    , m_paging(paging) {
    // The matcher is passed as a bare pointer with no destructor, so it stays the caller's.
    const int status = sqlite3_create_function_v2(database.handle(), MatchFunction, 1, SQLITE_UTF8,
                                                  &match, holds, nullptr, nullptr, nullptr);
    if (status != SQLITE_OK)
        throw DatabaseError(QStringLiteral("The search could not start: %1.")
                                .arg(QString::fromUtf8(sqlite3_errstr(status))));
}

// Registering null under the same name, argument count and encoding removes the function, so the
// connection keeps no pointer to the matcher.
CatalogueSearch::~CatalogueSearch() {
    sqlite3_create_function_v2(m_database.handle(), MatchFunction, 1, SQLITE_UTF8, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
}

QList<CatalogueRecord> CatalogueSearch::found() {
    ByRecord rows;
    constexpr qint64 Highest = std::numeric_limits<qint64>::max();
    // Rowids can be negative, so the scan starts from the lowest possible value.
    std::optional<qint64> first = firstRowFrom(std::numeric_limits<qint64>::min());
    while (first) {
        const qint64 span = m_paging.spanOfRows - 1;
        // The test is made by subtraction, as adding first could overflow. With spans of 1000 a
        // first row of 5 gives 1004; close to the top the span ends at Highest.
        const qint64 last = *first > Highest - span ? Highest : *first + span;
        addMatches(*first, last, rows);
        // Nothing lies beyond Highest, and last + 1 would overflow there.
        first = last == Highest ? std::nullopt : firstRowFrom(last + 1);
    }
    // makePlaces takes the first and last rowid, so it needs at least one match.
    if (rows.rows.isEmpty())
        return {};
    return inShownOrder(rows);
}

// Rowids may leave gaps of any size, so each span starts at a row that is there.
std::optional<qint64> CatalogueSearch::firstRowFrom(qint64 rowid) const {
    const TextOrderSql sql(m_database.shape());
    SqlStatement next(
        m_database.handle(),
        QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 >= ?").arg(sql.rowid(), sql.rowsAlone()),
        readContext());
    next.bindInt64(1, rowid);
    // min() over no rows still returns a row, holding NULL; that is how the end of the table
    // shows.
    if (!next.step() || next.value(0).isNull())
        return std::nullopt;
    return next.int64(0);
}

void CatalogueSearch::addMatches(qint64 first, qint64 last, ByRecord& rows) const {
    const TextOrderSql sql(m_database.shape());
    QStringList columns = {sql.rowid()};
    for (const QString& field :
         {CatalogueTable::Artist, CatalogueTable::Title, CatalogueTable::Category,
          CatalogueTable::CD, CatalogueTable::LP, CatalogueTable::Cassette})
        columns << sql.field(field);
    // The rowid order matters beyond this span: as the spans ascend too, records is sorted as a
    // whole, which makePlaces and the binary search in placeOf rely on.
    SqlStatement span(m_database.handle(),
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ? AND ? AND (%4(%5) OR "
                                     "%4(%6)) ORDER BY %3")
                          .arg(columns.join(QStringLiteral(", ")), sql.rowsAlone(), sql.rowid(),
                               QLatin1String(MatchFunction), sql.field(CatalogueTable::Artist),
                               sql.field(CatalogueTable::Title)),
                      readContext());
    span.bindInt64(1, first);
    span.bindInt64(2, last);
    while (span.step()) {
        // Both lists grow together, so one index serves for a rowid and its record.
        rows.records.push_back(span.int64(Record));
        rows.rows.append(CatalogueRecord{
            QString::fromUtf8(span.utf8(Artist)), QString::fromUtf8(span.utf8(Title)),
            QString::fromUtf8(span.utf8(Category)), CataloguePages::isTrue(span, CD),
            CataloguePages::isTrue(span, LP), CataloguePages::isTrue(span, Cassette)});
    }
}

// The entries hold the keys the window orders by; a row whose entry is gone (another program
// deleted it meanwhile) is left out, as the window would. They are read a page at a time from
// the key of the last one read, as the scan reads its spans.
QList<CatalogueRecord> CatalogueSearch::inShownOrder(ByRecord& rows) const {
    const TextOrderSql sql(m_database.orderedShape());
    // The record number makes each key unique. Without it, entries with equal artist and title
    // could be lost where a page ends between them.
    const QString keys = QStringLiteral("%1, %2, %3")
                             .arg(sql.compared(CatalogueTable::Artist),
                                  sql.compared(CatalogueTable::Title), sql.record());
    const QString select = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1 LIMIT %4");
    const QString limit = QString::number(m_paging.entriesPerPage);
    const QString first = select.arg(keys, sql.entriesAlone(), QString(), limit);
    // Row values compare from left to right, so the next page starts right behind the last key,
    // even among equal artists and titles.
    const QString after = select.arg(keys, sql.entriesAlone(),
                                     QStringLiteral(" WHERE (%1) > (?, ?, ?)").arg(keys), limit);
    rows.makePlaces();
    QList<CatalogueRecord> ordered;
    ordered.reserve(rows.rows.size());
    QVariantList lastKey;
    // Ends after a page that is not full, or as soon as every match has its place, so that the
    // remaining entries need not be read.
    do {
        SqlStatement page(m_database.handle(), lastKey.isEmpty() ? first : after,
                          QStringLiteral("The catalogue's order could not be read"));
        // Binds nothing for the first page, whose query has no parameters.
        page.bindAll(lastKey);
        lastKey.clear();
        for (int read = 1; page.step(); ++read) {
            take(page.int64(2), rows, ordered);
            if (read == m_paging.entriesPerPage)
                lastKey = {page.value(0), page.value(1), page.value(2)};
        }
    } while (!lastKey.isEmpty() && ordered.size() < rows.rows.size());
    return ordered;
}

// An entry with no place belongs to a record that is not among the matches. The record is moved
// out, so each may be taken only once.
void CatalogueSearch::take(qint64 record, ByRecord& rows, QList<CatalogueRecord>& ordered) {
    const qsizetype place = rows.placeOf(record);
    if (place >= 0)
        ordered << std::move(rows.rows[place]);
}

void CatalogueSearch::ByRecord::makePlaces() {
    // The span in unsigned arithmetic, which holds it from the lowest rowid to the highest.
    const quint64 span = quint64(records.back()) - quint64(records.front());
    // A table pays only where the rowids lie close together. 10, 12 and 15 span 5, less than 4 *
    // 3, and give six slots: 0, -1, 1, -1, -1, 2. For 1 and 1000 the span of 999 is too wide,
    // places stays empty and placeOf searches instead. The second test keeps each index within
    // qint32.
    if (span >= 4 * quint64(records.size()) || records.size() > size_t(INT32_MAX))
        return;
    places.assign(size_t(span) + 1, -1);
    for (size_t i = 0; i < records.size(); ++i)
        places[size_t(quint64(records[i]) - quint64(records.front()))] = qint32(i);
}

qsizetype CatalogueSearch::ByRecord::placeOf(qint64 record) const {
    if (!places.empty()) {
        // A rowid below the first wraps round to a huge offset, so the one comparison turns away
        // rowids on both sides: with 10 as the first, 9 becomes the highest quint64.
        const quint64 offset = quint64(record) - quint64(records.front());
        return offset < places.size() ? places[size_t(offset)] : -1;
    }
    const auto found = std::lower_bound(records.begin(), records.end(), record);
    return found != records.end() && *found == record ? found - records.begin() : -1;
}
