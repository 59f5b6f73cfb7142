// SPDX-License-Identifier: GPL-3.0-or-later
#include "RestoreCommand.h"

#include "CatalogueBackup.h"
#include "platform/system/Clock.h"

#include <QCommandLineParser>

// Replaces the catalogue with one backup's records and prints the outcome. The arguments are
// parsed first, and when parse() returns false the run ends with the status it set, before
// CatalogueBackup::restore is called.
int RestoreCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("BACKUP"), 1, 1, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const QString backupFile = parser.positionalArguments().at(1);
    const CatalogueBackup::Copy kept = CatalogueBackup::restore(
        files.catalogue(), backupFile, files.folder() + CatalogueBackup::keptName(Clock::now()));
    print(QStringLiteral("The catalogue %1 now holds the %2 records of %3.\n")
              .arg(files.catalogue())
              .arg(kept.records)
              .arg(backupFile));
    // With an empty path there is no kept file to name, so the second message is left out.
    if (!kept.path.isEmpty())
        print(QStringLiteral("The catalogue as it was is kept in %1.\n").arg(kept.path));
    return 0;
}
