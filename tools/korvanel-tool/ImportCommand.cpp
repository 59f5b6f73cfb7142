// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "CatalogueImporter.h"
#include "CsvReader.h"
#include "DiscogsMapping.h"
#include "Interruption.h"
#include "PlainCsvMapping.h"
#include "ProgramCategories.h"
#include "ProgressLine.h"
#include "TellicoCollection.h"
#include "TellicoMapping.h"
#include "ToolFailure.h"
#include "Utf8Transcoder.h"
#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// "1 row was rejected", "2 rows were rejected".
QString rowsWere(qint64 count, const QString& done) {
    return count == 1 ? QStringLiteral("1 row was ") + done
                      : QStringLiteral("%1 rows were %2").arg(count).arg(done);
}

// Takes the word tab in any letter case, or a backslash followed by t typed as two characters, so
// the user need not get a real tab character past the shell. A real tab still passes, as one ASCII
// character, through the check below.
char delimiterFrom(const QString& text) {
    if (text.compare(QStringLiteral("tab"), Qt::CaseInsensitive) == 0 || text == u"\\t")
        return '\t';
    // The size counts UTF-16 units, so an empty text and a character stored as a surrogate pair
    // both fail the first test. The limit of 0x80 keeps the delimiter to a single byte in UTF-8
    // text and makes the toLatin1 below lossless. A quote is refused because CSV encloses fields
    // in it.
    if (text.size() != 1 || text.at(0).unicode() >= 0x80 || text.contains(u'"'))
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("--delimiter takes one ASCII character other than a "
                                         "quote, or tab; \"%1\" is not one.")
                              .arg(text));
    return text.at(0).toLatin1();
}

// The encoding a byte order mark names; empty for UTF-8 or none, which the reader takes as
// it stands.
QString encodingFromMark(QIODevice& device) {
    // Peeking leaves the bytes in the device, so whoever reads it next still starts at the first
    // byte. Input shorter than four bytes gives a shorter array, and the longer marks then do not
    // match.
    const QByteArray start = device.peek(4);
    // UTF-32 has to be tested before UTF-16: its little-endian mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE and would be taken for that. The explicit length of 4 is needed because a
    // plain C string would end at the first zero byte.
    if (start.startsWith(QByteArray("\xFF\xFE\0\0", 4)) ||
        start.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return QStringLiteral("UTF-32");
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    return {};
}

} // namespace

void ImportCommand::printSummary(const CatalogueImporter::Summary& summary, bool dryRun,
                                 bool refused) {
    if (!summary.ignoredColumns.isEmpty())
        report(QStringLiteral("Columns not imported: %1\n")
                   .arg(summary.ignoredColumns.join(QStringLiteral(", "))));
    // A refused import adds no rows, so the count the importer gathered is replaced by 0; the
    // duplicates and rejections are still shown as counted.
    const qint64 added = refused ? 0 : summary.added;
    report(QStringLiteral("%1: %2\nSkipped as duplicates: %3\nRejected: %4\n")
               .arg(dryRun ? QStringLiteral("Rows it would add") : QStringLiteral("Rows added"))
               .arg(added)
               .arg(summary.duplicates)
               .arg(summary.rejected));
    if (dryRun)
        report(QStringLiteral("Dry run: nothing was changed.\n"));
}

std::unique_ptr<QIODevice> ImportCommand::openInput(const QString& fileName) {
    if (fileName == u"-")
        return {};
    auto file = std::make_unique<QFile>(fileName);
    // A folder is caught before open is tried, which is why the message below words that case
    // itself: the file has no error string of its own yet.
    if (QFileInfo(fileName).isDir() || !file->open(QIODevice::ReadOnly))
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("%1 cannot be read: %2. Nothing was imported.")
                              .arg(fileName, QFileInfo(fileName).isDir()
                                                 ? QStringLiteral("it is a folder")
                                                 : file->errorString()));
    return file;
}

// Checks the options, reads the category names and opens the input before the Database is
// constructed, so a usage error, a missing INI file or an unreadable input ends the command before
// the catalogue is touched. After that it picks the text source and the mapping by the options,
// hands both to the importer and turns the summary into a report and an exit status.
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
    const QCommandLineOption delimiter(
        QStringLiteral("delimiter"),
        QStringLiteral("The character between fields: , or ; or tab (default: the one the header "
                       "line uses)."),
        QStringLiteral("C"));
    const QCommandLineOption encoding(
        QStringLiteral("encoding"),
        QStringLiteral("The file's encoding, such as Windows-1252, ISO-8859-1 or UTF-16 (default: "
                       "the one its byte order mark names, else UTF-8)."),
        QStringLiteral("NAME"));
    const QCommandLineOption tellico(
        QStringLiteral("tellico"),
        QStringLiteral("The file is a Tellico music collection (.tc, or its tellico.xml): the "
                       "artists, the title, the first genre that names a category, the medium."));
    parser.addOptions({discogs, tellico, keep, dryRun, skipBad, delimiter, encoding});
    int status = 0;
    // When parse returns false the command is over, and status already holds what the tool is to
    // return.
    if (!parse(parser, arguments, QStringLiteral("FILE.csv (- for standard input)"), 1, 1, &status))
        return status;
    if (parser.isSet(discogs) && parser.isSet(tellico))
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("A file is either a Discogs export or a Tellico "
                                         "collection: give --discogs or --tellico."));
    const QString fileName = parser.positionalArguments().at(1);
    // Parsed ahead of the INI file and the input, so that a bad --delimiter is reported first.
    // Without the option the reader works the delimiter out itself.
    const char between =
        parser.isSet(delimiter) ? delimiterFrom(parser.value(delimiter)) : CsvReader::Detect;
    const ProgramFiles files = programFiles(parser);
    const CategoryField::Names names = ProgramCategories::read(files);
    const std::unique_ptr<QIODevice> file = openInput(fileName);
    // From here on the source is used by reference, whichever of the two it is; the file pointer
    // stays in scope to the end of the run and keeps it valid.
    QIODevice& source = file ? *file : in();
    const QString shownName = file ? fileName : QStringLiteral("Standard input");
    // A Tellico collection is read whole (zipped, it cannot be read as it goes) and goes on
    // as rows of its own form; the report names its entries by their ids.
    QHash<qint64, QString> entryIds;
    QBuffer entries;
    if (parser.isSet(tellico)) {
        // Fills entryIds along the way, which the note callback below uses to turn a row's line
        // number into the id of its entry.
        entries.setData(TellicoCollection::asCsv(
            TellicoCollection::read(source.readAll(), shownName), &entryIds));
        // The order matters: QBuffer ignores setData once it is open, and cannot be read until it
        // is.
        entries.open(QIODevice::ReadOnly);
    }
    // An encoding given by the user wins over the byte order mark. For a Tellico collection the
    // mark is not looked for, since readAll has already emptied the source and the rows come from
    // the buffer.
    const QString textEncoding = parser.isSet(encoding)  ? parser.value(encoding)
                                 : parser.isSet(tellico) ? QString()
                                                         : encodingFromMark(source);
    // Declared out here, not inside the condition, because the text reference below may point to
    // it until the import ends. It stays empty when the source can be read as it stands.
    std::optional<Utf8Transcoder> transcoder;
    if (!textEncoding.isEmpty())
        transcoder.emplace(source, textEncoding);
    QIODevice& text = parser.isSet(tellico) ? entries
                      : transcoder          ? static_cast<QIODevice&>(*transcoder)
                                            : source;

    // Constructed before the database and therefore destroyed after it, so Ctrl+C is a request to
    // stop for as long as the database is open. It needs a name: an unnamed temporary would give
    // SIGINT back at the end of its statement. While a Tellico collection is being read above,
    // Ctrl+C still ends the tool as usual.
    const Interruption interruption;
    Database database(files.catalogue(), CatalogueTable::shape());
    PlainCsvMapping plain(names);
    DiscogsMapping discogsMapping(names);
    TellicoMapping tellicoMapping(names);
    // The casts give the conditional a common type, as the mappings are siblings under RowMapping.
    // The result is a reference to one of the three locals, so they must outlive the importer.
    RowMapping& mapping = parser.isSet(tellico)   ? static_cast<RowMapping&>(tellicoMapping)
                          : parser.isSet(discogs) ? static_cast<RowMapping&>(discogsMapping)
                                                  : plain;
    // A file's progress is the part of its bytes read, standard input's its rows alone.
    ProgressLine progress(terminal(), text.isSequential() ? 0 : text.size());
    // The rows made from a Tellico collection are separated by commas whatever --delimiter says.
    // Both callbacks capture locals by reference and so may not be called after this method
    // returns.
    CatalogueImporter importer(
        database, mapping,
        {parser.isSet(keep), parser.isSet(dryRun), parser.isSet(skipBad),
         parser.isSet(tellico) ? ',' : between},
        [&](qint64 line, const QString& note) {
            // Wipes the progress text first, or the note would be appended to the same terminal
            // line.
            progress.clear();
            // Line numbers of the converted rows mean nothing to the owner of a Tellico file, so
            // the entry's id is shown in their place.
            report(parser.isSet(tellico)
                       ? QStringLiteral("entry %1: %2\n").arg(entryIds.value(line), note)
                       : QStringLiteral("line %1: %2\n").arg(line).arg(note));
        },
        [&](qint64 rows, qint64 position) {
            // Without a known size the position is passed as 0 too, and ProgressLine then leaves
            // out the percentage and the time left.
            progress.progress(rows, text.isSequential() ? 0 : position);
        });
    const CatalogueImporter::Summary summary = importer.run(text, shownName);
    progress.clear();
    // One bad row refuses the whole file unless --skip-bad-rows is given: 500 rows with 1 rejected
    // add nothing, while with the option the rejected row is left out and the import stands.
    const bool refused = summary.rejected > 0 && !parser.isSet(skipBad);
    // Printed before the refusal is handled, so the counts and ignored columns appear in either
    // case and the error comes last.
    printSummary(summary, parser.isSet(dryRun), refused);
    if (refused) {
        const bool one = summary.rejected == 1;
        printError(QStringLiteral("%1: %2 (listed above). Correct %3, or import with "
                                  "--skip-bad-rows to leave %3 out.")
                       .arg(parser.isSet(dryRun) ? QStringLiteral("The import would add nothing")
                                                 : QStringLiteral("Nothing was imported"),
                            rowsWere(summary.rejected, QStringLiteral("rejected")),
                            one ? QStringLiteral("it") : QStringLiteral("them")));
        return ToolFailure::Rejected;
    }
    // A dry run or an import of nothing but duplicates leaves the main window nothing new to show,
    // so the hint is left out.
    if (summary.committed && summary.added > 0)
        report(QStringLiteral("Korvanel shows the new records after File > Refresh File.\n"));
    return 0;
}
