// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueImporter.h"

#include "CatalogueHolder.h"
#include "CsvReader.h"
#include "DiskSync.h"
#include "Interruption.h"
#include "RecordInserter.h"
#include "RowFeed.h"
#include "RowMapping.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/FileHolders.h"

#include <QCoreApplication>
#include <QIODevice>
#include <sqlite3.h>

namespace {

// About how long a row of a collection's CSV file is, to judge from a file's size how many
// rows it holds.
constexpr qint64 BytesPerRow = 64;

// An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

} // namespace

CatalogueImporter::CatalogueImporter(Database& database, RowMapping& mapping, Options options,
                                     RowNote note, RowsRead rowsRead)
    : m_database(database)
    , m_mapping(mapping)
    , m_options(options)
    , m_note(std::move(note))
    , m_rowsRead(std::move(rowsRead)) {}

// The rollback leaves no journal behind, so the next opening, read-only too, finds the
// catalogue as it was.
void CatalogueImporter::stopWhenInterrupted() {
    if (!Interruption::requested())
        return;
    // run also calls this before begin, when there is no transaction to roll back yet.
    if (m_database.inTransaction())
        m_database.RollbackTransaction();
    throw ToolFailure(ToolFailure::Interrupted,
                      QStringLiteral("Interrupted: the import was undone, nothing was imported."));
}

// Names the writer where its lock shows, as one of another user does not.
QString CatalogueImporter::busyWriter() const {
    const QList<qint64> writers = FileHolders::writeLockHolders(m_database.path());
    const qint64 self = QCoreApplication::applicationPid();
    for (const qint64 writer : writers) {
        // This process is passed over, as the message has to name the program to wait for; the
        // first other writer is enough.
        if (writer != self)
            return QStringLiteral("The catalogue %1 is being changed by %2. Nothing was "
                                  "imported; try again in a moment.")
                .arg(m_database.path(), CatalogueHolder::of(writer).named());
    }
    return QStringLiteral("The catalogue %1 is being changed by another program (is Korvanel "
                          "saving a record?). Nothing was imported; try again in a moment.")
        .arg(m_database.path());
}

// Takes the write lock at once, so that a writer in the main program makes the import wait a
// moment and then give up, rather than fail half way through.
void CatalogueImporter::begin() {
    // The timeout stays set on the connection, so the commit in finish waits by it as well.
    sqlite3_busy_timeout(m_database.handle(), WriterWaitMs);
    try {
        m_database.execute(QStringLiteral("BEGIN IMMEDIATE"),
                           QStringLiteral("The import could not start"));
    } catch (const DatabaseError&) {
        // Only a lock held elsewhere becomes InUse; any other error goes on unchanged.
        if (isBusy(sqlite3_extended_errcode(m_database.handle())))
            throw ToolFailure(ToolFailure::InUse, busyWriter());
        throw;
    }
}

void CatalogueImporter::finish(Summary& summary) {
    // A dry run does all the work and is then rolled back, so its counts come from real inserts.
    // One rejected row undoes the import too, unless skipBadRows is set; the summary still carries
    // the counts, with committed left false.
    const bool keep = !m_options.dryRun && (summary.rejected == 0 || m_options.skipBadRows);
    if (!keep) {
        m_database.RollbackTransaction();
        return;
    }
    try {
        m_database.CommitTransaction();
    } catch (const DatabaseError& error) {
        // SQLite leaves the transaction open after a busy commit but ends it by itself after some
        // other errors, so it is rolled back only if it is still there.
        if (m_database.inTransaction())
            m_database.RollbackTransaction();
        throw ToolFailure(ToolFailure::InUse,
                          error.description() + QStringLiteral(" Nothing was imported."));
    }
    // The journal is gone: until the folder says so on the disk, a power cut brings it back
    // and undoes the import.
    DiskSync::folderOf(m_database.path());
    summary.committed = true;
}

// Reads and maps the header before begin, so a file with an unusable header never takes the write
// lock. The rows then come from the feed, are checked and go to the inserter, all in one
// transaction that finish commits or rolls back. A bad row is counted and passed over; an
// unreadable file ends the run.
CatalogueImporter::Summary CatalogueImporter::run(QIODevice& csv, const QString& fileName) {
    CsvReader reader(csv, m_options.delimiter);
    CsvReader::Row row;
    // Returns the exception for the caller to throw. It holds row by reference, so the line named
    // is the one row.line has at the time of the call.
    auto failure = [&](QString why, const QString& readFailure = QString()) {
        if (!readFailure.isEmpty())
            why += QStringLiteral(": ") + readFailure;
        return ToolFailure(ToolFailure::Failed,
                           QStringLiteral("%1, line %2: %3. Nothing was imported.")
                               .arg(fileName)
                               .arg(row.line)
                               .arg(why));
    };
    const bool hasHeader = reader.next(row);
    // Checked before hasHeader, so that Ctrl+C while the header is read is not reported as an
    // empty file.
    stopWhenInterrupted();
    if (!hasHeader)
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
    // The row count is an estimate: a file of 64,000 bytes gives 1,000. A sequential device does
    // not know its whole size, so it gives 0.
    RecordInserter inserter(m_database, !m_options.keepDuplicates,
                            csv.isSequential() ? 0 : csv.size() / BytesPerRow, m_note);
    auto reject = [&](const QString& reason) {
        ++summary.rejected;
        m_note(row.line, QStringLiteral("rejected: ") + reason);
    };
    qint64 rowsRead = 0;
    RowFeed feed(reader, m_mapping, width, csv);
    while (const RowFeed::Item* next = feed.next()) {
        const RowFeed::Item& item = *next;
        stopWhenInterrupted();
        m_rowsRead(++rowsRead, item.position);
        // Keeps failure and reject naming the row at hand, as the feed does not fill row itself.
        row.line = item.line;
        // These two end the import even with skipBadRows. The rollback has to come before the
        // throw, since nothing further on in run would do it.
        if (item.problem == CsvReader::Problem::NotUtf8 ||
            item.problem == CsvReader::Problem::ReadFailure) {
            m_database.RollbackTransaction();
            throw failure(CsvReader::describe(item.problem), item.readFailure);
        }
        // From here on a row is rejected for the first reason that applies: how it was read, its
        // number of fields, then the mapping.
        if (item.problem != CsvReader::Problem::None) {
            reject(CsvReader::describe(item.problem));
            continue;
        }
        if (item.fields != width) {
            reject(QStringLiteral("the row has %1 fields, the header line has %2")
                       .arg(item.fields)
                       .arg(width));
            continue;
        }
        if (!item.mapped.accepted) {
            reject(item.mapped.reason);
            continue;
        }
        if (inserter.add(item.record, item.keys, item.texts, item.line, item.mapped.note))
            ++summary.added;
        else
            ++summary.duplicates;
    }
    stopWhenInterrupted();
    // Some duplicates show only now, after their rows were counted as added. With 10 added and 2
    // late ones, the summary ends at 8 added and 2 more duplicates.
    const qint64 lateDuplicates = inserter.finish([] { return Interruption::requested(); });
    // The inserter is handed the same interruption test, so this check comes before its count is
    // used and before finish could commit.
    stopWhenInterrupted();
    summary.added -= lateDuplicates;
    summary.duplicates += lateDuplicates;
    finish(summary);
    return summary;
}
