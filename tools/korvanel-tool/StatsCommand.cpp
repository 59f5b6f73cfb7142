// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatsCommand.h"

#include "CatalogueStats.h"
#include "ProgramCategories.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>

// Reads the category names first, then counts the catalogue through a database opened read-only
// and prints the resulting text.
int StatsCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    // The limits 0 and 0 refuse an argument after the command word; false means help was printed.
    if (!parse(parser, arguments, QString(), 0, 0, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const CategoryField::Names names = ProgramCategories::read(files);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    print(CatalogueStats::count(database, names).text());
    return 0;
}
