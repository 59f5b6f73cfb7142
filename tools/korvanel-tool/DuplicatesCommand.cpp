// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicatesCommand.h"

#include "CatalogueRecord.h"
#include "DuplicateFinder.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>

// Prints groups as they are found: DuplicateFinder pages through the catalogue, opened read-only,
// and hands each group to the callback, which prints it at once and keeps only a running total of
// records. When parse returns false, the run ends with the status it set. Finding no group is not
// a failure, so both outcomes return 0.
int DuplicatesCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, QString(), 0, 0, &status))
        return status;
    Database database(programFiles(parser).catalogue(), CatalogueTable::shape(),
                      Database::Access::ReadOnly);
    qint64 records = 0;
    const qint64 groups =
        DuplicateFinder(database).forEach([&](const DuplicateFinder::Group& group) {
            // A group holds two or more records, so front() exists; its spelling heads the group.
            print(QStringLiteral("%1 - %2: %3 records\n")
                      .arg(group.front().artist, group.front().title)
                      .arg(group.size()));
            for (const CatalogueRecord& record : group)
                print(QStringLiteral("    %1, %2\n")
                          .arg(record.category.isEmpty() ? QStringLiteral("no category")
                                                         : record.category,
                               record.mediaText()));
            records += qint64(group.size());
        });
    if (groups == 0)
        print(QStringLiteral("No two records have the same Artist and Title.\n"));
    else
        print(QStringLiteral("%1 groups, %2 records.\n").arg(groups).arg(records));
    return 0;
}
