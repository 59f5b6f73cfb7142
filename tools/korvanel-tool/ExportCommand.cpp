// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportCommand.h"

#include "CatalogueExporter.h"
#include "CataloguePages.h"
#include "CatalogueStats.h"
#include "Interruption.h"
#include "ProgressLine.h"
#include "TellicoCollection.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Canonical paths resolve links, so another name for the same file through a symbolic link is
// noticed. The path is empty for a file that does not exist, so a new export file never counts as
// the same.
bool isSameFile(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Tellico keeps one medium per entry: a record on several keeps its first, and the report
// says how many did.
qint64 ExportCommand::writeTellico(Database& database, QIODevice& output) {
    // The whole catalogue is gathered in memory, since TellicoCollection::write takes all records
    // in one list.
    QList<CatalogueRecord> records;
    qint64 several = 0;
    CataloguePages(database).forEach(
        [&](const CataloguePages::Row& row) {
            records.append({QString::fromUtf8(row.artist), QString::fromUtf8(row.title),
                            QString::fromUtf8(row.category), row.cd, row.lp, row.cassette});
            // The comparison adds 1 or 0: CD and cassette make 2 and count, a single medium or
            // none does not.
            several += int(row.cd) + int(row.lp) + int(row.cassette) > 1;
        },
        [] {});
    output.write(TellicoCollection::write(records));
    if (several > 0)
        report(QStringLiteral("%1 on several media keep only the first in Tellico (CD, then "
                              "vinyl, then cassette).\n")
                   .arg(several == 1 ? QStringLiteral("1 record")
                                     : QStringLiteral("%1 records").arg(several)));
    return records.size();
}

// Checks the options, opens the catalogue read-only, then writes either to standard output or to a
// file that replaces its target only at the end. The Tellico form goes through writeTellico, the
// other two through CatalogueExporter.
int ExportCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption discogs(
        QStringLiteral("discogs"),
        QStringLiteral("Writes a Discogs collection export: Artist, Title, Format from the "
                       "media, CollectionFolder from the category."));
    const QCommandLineOption tellico(
        QStringLiteral("tellico"),
        QStringLiteral("Writes a Tellico music collection (.tc): title, artists, the category "
                       "as the genre, the first medium."));
    const QCommandLineOption raw(
        QStringLiteral("raw"),
        QStringLiteral("Writes every value as it is. Without it, a value that starts with =, +, "
                       "-, @, a tab or a carriage return is written with an apostrophe in "
                       "front, so that a spreadsheet shows it as text instead of running it; "
                       "import takes that apostrophe off again."));
    parser.addOptions({discogs, tellico, raw});
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("FILE.csv (- for standard output)"), 1, 1,
               &status))
        return status;
    // Refused before the catalogue is opened or any output begun.
    if (parser.isSet(discogs) && parser.isSet(tellico))
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("An export is either a Discogs export or a Tellico "
                                         "collection: give --discogs or --tellico."));
    const QString fileName = parser.positionalArguments().at(1);
    const ProgramFiles files = programFiles(parser);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    // Tellico has no Form of its own; where that option is set, this value is not used.
    const auto form =
        parser.isSet(discogs) ? CatalogueExporter::Form::Discogs : CatalogueExporter::Form::Plain;
    const Interruption interruption;
    ProgressLine progress(terminal(), CatalogueStats::records(database));
    // Holds progress by reference, so it must not be called after run returns. Only
    // CatalogueExporter is given it; a Tellico export does not move the count.
    const auto rowsWritten = [&](qint64 rows) {
        progress.progress(rows, rows);
    };
    const auto cells = parser.isSet(raw) ? CsvWriter::Cells::Raw : CsvWriter::Cells::AsText;
    // Returns before the closing message, which is for files only.
    if (fileName == QLatin1String("-")) {
        if (parser.isSet(tellico))
            writeTellico(database, out());
        else
            CatalogueExporter::write(database, form, out(), rowsWritten, cells);
        return 0;
    }
    // Must come before the commit below, which would put the export in the catalogue's place.
    if (isSameFile(fileName, files.catalogue()))
        throw ToolFailure(
            ToolFailure::Usage,
            QStringLiteral("%1 is the catalogue itself; export to another file.").arg(fileName));
    // The file takes its name only when complete, so a failed export leaves no partial file.
    QSaveFile output(fileName);
    // Writing goes to a temporary file beside the target, so a throw from here on leaves an
    // existing file as it was.
    if (!output.open(QIODevice::WriteOnly))
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 cannot be written: %2.").arg(fileName, output.errorString()));
    const qint64 records = parser.isSet(tellico) ? writeTellico(database, output)
                                                 : CatalogueExporter::write(database, form, output,
                                                                            rowsWritten, cells);
    progress.clear();
    // QSaveFile remembers a failed write and refuses the commit, so errors during the export
    // surface here even though the writes above are not checked one by one.
    if (!output.commit())
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 could not be written: %2.").arg(fileName, output.errorString()));
    // Reached only once the file has its name, so the count is never reported for a failed export.
    print(QStringLiteral("Exported %1 records to %2.\n").arg(records).arg(fileName));
    return 0;
}
