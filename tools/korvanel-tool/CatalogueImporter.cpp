#include "CatalogueImporter.h"

#include "CsvReader.h"
#include "RowMapping.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"

#include <sqlite3.h>

namespace {

const QString Insert = QStringLiteral(
    "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES (?, ?, ?, ?, ?, ?)");
// With the sort keys up to date each row gets its keys as it is written, so that it takes its
// place in the order at once and the lookup finds it.
const QString InsertWithKeys =
    QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette, %1, %2, %3) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
// A duplicate is what the program's text order takes for one: equal sort keys, or equal texts
// by the order's collation where the keys are not up to date. The lookup is a statement of its
// own: an INSERT ... SELECT that reads its own table makes SQLite stage each row in a temporary
// table first, a fifth of an import's time.
const QString LookupByKeys = QStringLiteral("SELECT 1 FROM Audio WHERE %1 = ? AND %2 = ? LIMIT 1");
const QString LookupByTexts = QStringLiteral("SELECT 1 FROM Audio WHERE Artist = ? COLLATE %1 AND "
                                             "Title = ? COLLATE %1 LIMIT 1");

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

QVariant keyOf(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(TextOrder::sortKey(text));
}

QString keyColumn(const SortKeyShape& keys, const QString& field) {
    return SqlStatement::quotedName(keys.keyOf(field));
}

bool isPresent(SqlStatement& lookup, const CatalogueRecord& record, bool byKeys) {
    if (byKeys)
        lookup.bindAll({keyOf(record.artist), keyOf(record.title)});
    else
        lookup.bindAll({record.artist, record.title});
    const bool found = lookup.step();
    lookup.reset();
    return found;
}

} // namespace

CatalogueImporter::CatalogueImporter(Database& database, RowMapping& mapping, Options options,
                                     RowNote note)
    : m_database(database)
    , m_mapping(mapping)
    , m_options(options)
    , m_note(std::move(note)) {}

// Takes the write lock at once, so that a writer in the main program makes the import wait a
// moment and then give up, rather than fail half way through.
void CatalogueImporter::begin() {
    sqlite3_busy_timeout(m_database.handle(), WriterWaitMs);
    try {
        m_database.execute(QStringLiteral("BEGIN IMMEDIATE"),
                           QStringLiteral("The import could not start"));
    } catch (const DatabaseError&) {
        if (isBusy(sqlite3_extended_errcode(m_database.handle())))
            throw ToolFailure(ToolFailure::InUse,
                              QStringLiteral("The catalogue %1 is being changed by another "
                                             "program (is Korvanel saving a record?). Nothing "
                                             "was imported; try again in a moment.")
                                  .arg(m_database.path()));
        throw;
    }
}

void CatalogueImporter::finish(Summary& summary) {
    const bool keep = !m_options.dryRun && (summary.rejected == 0 || m_options.skipBadRows);
    if (!keep) {
        m_database.RollbackTransaction();
        return;
    }
    try {
        m_database.CommitTransaction();
    } catch (const DatabaseError& error) {
        if (m_database.inTransaction())
            m_database.RollbackTransaction();
        throw ToolFailure(ToolFailure::InUse,
                          error.description() + QStringLiteral(" Nothing was imported."));
    }
    summary.committed = true;
}

CatalogueImporter::Summary CatalogueImporter::run(QIODevice& csv, const QString& fileName) {
    CsvReader reader(csv);
    CsvReader::Row row;
    auto failure = [&](const QString& why) {
        return ToolFailure(ToolFailure::Failed,
                           QStringLiteral("%1, line %2: %3. Nothing was imported.")
                               .arg(fileName)
                               .arg(row.line)
                               .arg(why));
    };
    if (!reader.next(row))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 is empty: it has no header line. Nothing was "
                                         "imported.")
                              .arg(fileName));
    if (row.problem != CsvReader::Problem::None)
        throw failure(CsvReader::describe(row.problem));
    const QString headerProblem = m_mapping.readHeader(row.fields);
    if (!headerProblem.isEmpty())
        throw failure(headerProblem);
    const qsizetype width = row.fields.size();

    Summary summary;
    summary.ignoredColumns = m_mapping.ignoredColumns();
    begin();
    const SortKeyShape* keys = m_database.sortKeysOf(CatalogueTable::Name);
    const QString insertSql = keys ? InsertWithKeys.arg(keyColumn(*keys, CatalogueTable::Artist),
                                                        keyColumn(*keys, CatalogueTable::Title),
                                                        keyColumn(*keys, CatalogueTable::Category))
                                   : Insert;
    const QString lookupSql = keys ? LookupByKeys.arg(keyColumn(*keys, CatalogueTable::Artist),
                                                      keyColumn(*keys, CatalogueTable::Title))
                                   : LookupByTexts.arg(QLatin1String(TextOrder::SqlName));
    SqlStatement insert(m_database.handle(), insertSql,
                        QStringLiteral("A record could not be added"));
    SqlStatement lookup(m_database.handle(), lookupSql,
                        QStringLiteral("The catalogue could not be searched for duplicates"));
    CatalogueRecord record;
    auto reject = [&](const QString& reason) {
        ++summary.rejected;
        m_note(row.line, QStringLiteral("rejected: ") + reason);
    };
    while (reader.next(row)) {
        if (row.problem == CsvReader::Problem::NotUtf8 ||
            row.problem == CsvReader::Problem::ReadFailure) {
            m_database.RollbackTransaction();
            throw failure(CsvReader::describe(row.problem));
        }
        if (row.problem != CsvReader::Problem::None) {
            reject(CsvReader::describe(row.problem));
            continue;
        }
        if (row.fields.size() != width) {
            reject(QStringLiteral("the row has %1 fields, the header line has %2")
                       .arg(row.fields.size())
                       .arg(width));
            continue;
        }
        const RowMapping::Result mapped = m_mapping.map(row.fields, record);
        if (!mapped.accepted) {
            reject(mapped.reason);
            continue;
        }
        if (!m_options.keepDuplicates && isPresent(lookup, record, keys != nullptr)) {
            ++summary.duplicates;
            continue;
        }
        QVariantList values{record.artist,
                            record.title,
                            record.category.isNull() ? QVariant() : QVariant(record.category),
                            record.cd,
                            record.lp,
                            record.cassette};
        if (keys)
            values << keyOf(record.artist) << keyOf(record.title) << keyOf(record.category);
        insert.bindAll(values);
        insert.step();
        insert.reset();
        ++summary.added;
        if (!mapped.note.isEmpty())
            m_note(row.line, mapped.note);
    }
    finish(summary);
    return summary;
}
