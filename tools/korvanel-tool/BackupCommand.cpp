// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupCommand.h"

#include "CatalogueBackup.h"
#include "platform/system/Clock.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

int BackupCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments,
               QStringLiteral("[DEST] (a file or a folder; default: a dated name beside the "
                              "catalogue)"),
               0, 1, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const QString name = CatalogueBackup::defaultName(Clock::now());
    const QString dest = parser.positionalArguments().value(1);
    // The name is appended without a separator, so folder() has to end in one.
    QString target = files.folder() + name;
    if (!dest.isEmpty())
        target = QFileInfo(dest).isDir() ? QDir(dest).filePath(name) : dest;
    // backUp throws when the target exists or the copy fails its check, so the message below is
    // printed only for a finished backup.
    const CatalogueBackup::Copy copy = CatalogueBackup::backUp(files.catalogue(), target);
    print(QStringLiteral("Backup written: %1 (%2 records, checked and synced to the disk).\n")
              .arg(copy.path)
              .arg(copy.records));
    return 0;
}
