// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportCommand.h"

#include "CatalogueExporter.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isSameFile(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

int ExportCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption discogs(
        QStringLiteral("discogs"),
        QStringLiteral("Writes a Discogs collection export: Artist, Title, Format from the "
                       "media, CollectionFolder from the category."));
    parser.addOption(discogs);
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("FILE.csv (- for standard output)"), 1, 1,
               &status))
        return status;
    const QString fileName = parser.positionalArguments().at(1);
    const ProgramFiles files = programFiles(parser);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    const auto form =
        parser.isSet(discogs) ? CatalogueExporter::Form::Discogs : CatalogueExporter::Form::Plain;
    if (fileName == QLatin1String("-")) {
        CatalogueExporter::write(database, form, out());
        return 0;
    }
    if (isSameFile(fileName, files.catalogue()))
        throw ToolFailure(
            ToolFailure::Usage,
            QStringLiteral("%1 is the catalogue itself; export to another file.").arg(fileName));
    // The file takes its name only when complete, so a failed export leaves no partial file.
    QSaveFile output(fileName);
    if (!output.open(QIODevice::WriteOnly))
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 cannot be written: %2.").arg(fileName, output.errorString()));
    const qint64 records = CatalogueExporter::write(database, form, output);
    if (!output.commit())
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("%1 could not be written: %2.").arg(fileName, output.errorString()));
    print(QStringLiteral("Exported %1 records to %2.\n").arg(records).arg(fileName));
    return 0;
}
