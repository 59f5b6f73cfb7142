// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "CatalogueImporter.h"
#include "DiscogsMapping.h"
#include "PlainCsvMapping.h"
#include "ProgramCategories.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

int ImportCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption discogs(
        QStringLiteral("discogs"),
        QStringLiteral("The file is a Discogs collection export: artists lose the \" (2)\" "
                       "Discogs adds to namesakes, media come from Format, the category from "
                       "CollectionFolder."));
    const QCommandLineOption keep(QStringLiteral("keep-duplicates"),
                                  QStringLiteral("Adds rows whose Artist and Title are already "
                                                 "in the catalogue too."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Reports what an import would do and changes "
                                                   "nothing."));
    const QCommandLineOption skipBad(QStringLiteral("skip-bad-rows"),
                                     QStringLiteral("Imports the good rows of a file that has "
                                                    "rejected rows."));
    parser.addOptions({discogs, keep, dryRun, skipBad});
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("FILE.csv"), 1, 1, &status))
        return status;
    const QString fileName = parser.positionalArguments().at(1);
    const ProgramFiles files = programFiles(parser);
    const CategoryField::Names names = ProgramCategories::read(files);
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 cannot be read: %2. Nothing was imported.")
                              .arg(fileName, QFileInfo(fileName).isDir()
                                                 ? QStringLiteral("it is a folder")
                                                 : file.errorString()));
    Database database(files.catalogue(), CatalogueTable::shape());
    PlainCsvMapping plain(names);
    DiscogsMapping discogsMapping(names);
    RowMapping& mapping = parser.isSet(discogs) ? static_cast<RowMapping&>(discogsMapping) : plain;
    CatalogueImporter importer(database, mapping,
                               {parser.isSet(keep), parser.isSet(dryRun), parser.isSet(skipBad)},
                               [this](qint64 line, const QString& text) {
                                   print(QStringLiteral("line %1: %2\n").arg(line).arg(text));
                               });
    const CatalogueImporter::Summary summary = importer.run(file, fileName);
    if (!summary.ignoredColumns.isEmpty())
        print(QStringLiteral("Columns not imported: %1\n")
                  .arg(summary.ignoredColumns.join(QStringLiteral(", "))));
    print(QStringLiteral("Rows added: %1\nSkipped as duplicates: %2\nRejected: %3\n")
              .arg(summary.added)
              .arg(summary.duplicates)
              .arg(summary.rejected));
    const bool refused = summary.rejected > 0 && !parser.isSet(skipBad);
    if (parser.isSet(dryRun))
        print(QStringLiteral("Dry run: nothing was changed.\n"));
    if (refused) {
        printError(QStringLiteral("Nothing was imported: %1 rows were rejected (listed above). "
                                  "Correct them, or import with --skip-bad-rows to leave them "
                                  "out.")
                       .arg(summary.rejected));
        return ToolFailure::Rejected;
    }
    if (summary.committed && summary.added > 0)
        print(QStringLiteral("Korvanel shows the new records after File > Refresh File.\n"));
    return 0;
}
