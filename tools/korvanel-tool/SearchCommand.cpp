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

// Searches the catalogue for one text and writes the matching records out, as an aligned table or
// as CSV. run() parses the arguments, found() reads all matches into a list, and one of
// printTable() and writeCsv() puts that list out before the count is reported. Both forms work
// from the finished list, so neither touches the database.
QString yesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QStringList tableRow(const CatalogueRecord& record) {
    return {record.artist, record.title, record.category, record.mediaText()};
}

} // namespace

// The catalogue is closed as soon as it is read: nothing of it is needed while the records go out.
QList<CatalogueRecord> SearchCommand::found(const QCommandLineParser& parser) {
    TextMatch match(parser.positionalArguments().at(1));
    Database database(programFiles(parser).catalogue(), CatalogueTable::shape(),
                      Database::Access::ReadOnly);
    return CatalogueSearch(database, match).found();
}

// Goes over the records twice: the first pass finds each column's widest text, the second prints.
// The widths start from the header's names, so a column is never narrower than its heading, and
// with no records the header still appears alone.
void SearchCommand::printTable(const QList<CatalogueRecord>& records) {
    const QStringList header = {CatalogueTable::Artist, CatalogueTable::Title,
                                CatalogueTable::Category, QStringLiteral("Media")};
    QList<qsizetype> widths;
    for (const QString& name : header)
        widths << name.size();
    for (const CatalogueRecord& record : records) {
        // tableRow() must give no more fields than the header has names, since its index is used
        // in widths too.
        const QStringList row = tableRow(record);
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    }
    // Each field but the last is padded to its column's width plus two blanks: a widest text of 6
    // characters makes a column of 8.
    auto line = [&](const QStringList& fields) {
        QString text;
        for (qsizetype i = 0; i < fields.size(); ++i)
            text +=
                i + 1 < fields.size() ? fields.at(i).leftJustified(widths[i] + 2) : fields.at(i);
        print(text.trimmed() + u'\n');
    };
    line(header);
    for (const CatalogueRecord& record : records)
        line(tableRow(record));
}

// The order of the fields must follow PlainCsvMapping::Columns, which is written as the header.
void SearchCommand::writeCsv(const QList<CatalogueRecord>& records) {
    CsvWriter writer(out());
    writer.writeRow(PlainCsvMapping::Columns);
    for (const CatalogueRecord& record : records)
        writer.writeRow(QStringList{record.artist, record.title, record.category, yesNo(record.cd),
                                    yesNo(record.lp), yesNo(record.cassette)});
    writer.flush();
}

int SearchCommand::run(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Writes the records as CSV, in the form import "
                                                "reads, instead of a table."));
    // The option has to be known to the parser before parse() runs.
    parser.addOption(csv);
    int status = 0;
    if (!parse(parser, arguments, QStringLiteral("TEXT"), 1, 1, &status))
        return status;
    const QList<CatalogueRecord> records = found(parser);
    if (parser.isSet(csv))
        writeCsv(records);
    else
        printTable(records);
    // Only a count of one takes the singular; an empty result is reported as 0 records and still
    // returns 0.
    report(records.size() == 1 ? QStringLiteral("1 record found.\n")
                               : QStringLiteral("%1 records found.\n").arg(records.size()));
    return 0;
}
