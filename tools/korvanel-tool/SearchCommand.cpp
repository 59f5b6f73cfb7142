// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchCommand.h"

#include "CatalogueRecord.h"
#include "CatalogueSearch.h"
#include "CsvWriter.h"
#include "PlainCsvMapping.h"
#include "TextMatch.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

void SearchCommand::printTable(const QList<QStringList>& rows) {
    const QStringList header = {CatalogueTable::Artist, CatalogueTable::Title,
                                CatalogueTable::Category, QStringLiteral("Media")};
    QList<qsizetype> widths;
    for (const QString& name : header)
        widths << name.size();
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    }
    auto line = [&](const QStringList& fields) {
        QString text;
        for (qsizetype i = 0; i < fields.size(); ++i)
            text +=
                i + 1 < fields.size() ? fields.at(i).leftJustified(widths[i] + 2) : fields.at(i);
        print(text.trimmed() + u'\n');
    };
    line(header);
    for (const QStringList& row : rows)
        line(row);
}

int SearchCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Writes the records as CSV, in the form import "
                                                "reads, instead of a table."));
    parser.addOption(csv);
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("TEXT"), 1, 1, &status))
        return status;
    TextMatch match(parser.positionalArguments().at(1));
    const ProgramFiles files = programFiles(parser);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    const bool asCsv = parser.isSet(csv);
    QList<QStringList> found;
    for (const CatalogueRecord& record : CatalogueSearch(database, match).found()) {
        QStringList fields = {record.artist, record.title, record.category};
        if (asCsv)
            fields << yesNo(record.cd) << yesNo(record.lp) << yesNo(record.cassette);
        else
            fields << record.mediaText();
        found << fields;
    }
    if (asCsv) {
        CsvWriter writer(out());
        writer.writeRow(PlainCsvMapping::Columns);
        for (const QStringList& row : std::as_const(found))
            writer.writeRow(row);
        writer.flush();
    } else {
        printTable(found);
    }
    report(found.size() == 1 ? QStringLiteral("1 record found.\n")
                             : QStringLiteral("%1 records found.\n").arg(found.size()));
    return 0;
}
