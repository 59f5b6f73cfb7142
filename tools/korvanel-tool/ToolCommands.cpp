#include "ToolCommands.h"

#include "CatalogueBackup.h"
#include "CatalogueExporter.h"
#include "CatalogueImporter.h"
#include "CatalogueStats.h"
#include "DiscogsMapping.h"
#include "DuplicateFinder.h"
#include "PlainCsvMapping.h"
#include "ProgramCategories.h"
#include "ToolFailure.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "records/CatalogueTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString FolderName = QStringLiteral("folder");

QCommandLineOption folderOption() {
    return {FolderName,
            QStringLiteral("Works on the catalogue and KORVANEL.INI of the program folder DIR "
                           "(default: the folder korvanel-tool stands in when it holds a "
                           "catalogue, otherwise the user's folder $XDG_DATA_HOME/korvanel)."),
            QStringLiteral("DIR")};
}

QString mediaText(const CatalogueRecord& record) {
    QStringList media;
    if (record.cd)
        media << QStringLiteral("CD");
    if (record.lp)
        media << QStringLiteral("LP");
    if (record.cassette)
        media << QStringLiteral("Cassette");
    return media.isEmpty() ? QStringLiteral("no medium") : media.join(QStringLiteral(" + "));
}

bool isSameFile(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

const std::array<ToolCommands::Entry, 6> ToolCommands::Commands = {{
    {"import", "Adds the records of a CSV file (or a Discogs collection export) to the catalogue.",
     &ToolCommands::import},
    {"export", "Writes every record to a CSV file (or in the form of a Discogs export).",
     &ToolCommands::exportTo},
    {"duplicates", "Lists the groups of records with the same Artist and Title.",
     &ToolCommands::duplicates},
    {"stats", "Counts records, artists, categories and media.", &ToolCommands::stats},
    {"backup", "Writes a checked copy of the catalogue, safe while Korvanel is open.",
     &ToolCommands::backup},
    {"restore", "Puts the records of a backup in place of the catalogue's.",
     &ToolCommands::restore},
}};

ToolCommands::ToolCommands(QIODevice& out, QIODevice& err)
    : m_out(out)
    , m_err(err) {}

// Qt's help names the program by the path it was started with; the usage line names it as
// the user types it.
QString ToolCommands::helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    if (!started.isEmpty())
        text.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: korvanel-tool"));
    return text;
}

void ToolCommands::print(const QString& text) {
    m_out.write(text.toUtf8());
}

void ToolCommands::printError(const QString& text) {
    m_err.write(QStringLiteral("korvanel-tool: %1\n").arg(text).toUtf8());
}

QString ToolCommands::commandList() {
    QString list;
    for (const Entry& entry : Commands)
        list += QStringLiteral("  %1%2\n")
                    .arg(QLatin1String(entry.name), -12)
                    .arg(QLatin1String(entry.summary));
    return list;
}

const ToolCommands::Entry& ToolCommands::entry(const char* name) {
    return *std::find_if(Commands.begin(), Commands.end(),
                         [&](const Entry& entry) { return qstrcmp(entry.name, name) == 0; });
}

int ToolCommands::run(const QStringList& arguments) {
    try {
        return runCommand(arguments);
    } catch (const ToolFailure& failure) {
        printError(failure.message());
        return failure.status();
    } catch (const DatabaseError& error) {
        printError(error.description());
        return ToolFailure::Failed;
    }
}

int ToolCommands::runCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brings a Korvanel record collection in and out, finds duplicates, counts "
                       "it and backs it up.\n\nCommands (korvanel-tool COMMAND --help tells "
                       "more):\n") +
        commandList());
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(folderOption());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."),
                                 QStringLiteral("COMMAND [options]"));
    if (!parser.parse(arguments))
        throw ToolFailure(ToolFailure::Usage,
                          parser.errorText() + QStringLiteral(" (korvanel-tool --help)"));
    if (parser.isSet(version)) {
        print(QStringLiteral("korvanel-tool %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(help)) {
        print(helpText(parser));
        return 0;
    }
    if (rest.isEmpty())
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("No command given. Commands:\n") + commandList());
    const auto found = std::find_if(Commands.begin(), Commands.end(), [&](const Entry& entry) {
        return rest.first() == QLatin1String(entry.name);
    });
    if (found == Commands.end())
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("\"%1\" is not a command. Commands:\n%2")
                              .arg(rest.first(), commandList()));
    QStringList commandArguments = {arguments.value(0)};
    if (parser.isSet(FolderName))
        commandArguments << QStringLiteral("--folder") << parser.value(FolderName);
    commandArguments << rest;
    return (this->*found->command)(commandArguments);
}

bool ToolCommands::parse(QCommandLineParser& parser, const QStringList& arguments,
                         const Entry& entry, const QString& syntax, int least, int most,
                         int* status) {
    parser.setApplicationDescription(QLatin1String(entry.summary));
    parser.addOption(folderOption());
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QLatin1String(entry.name), QStringLiteral("The command."),
                                 QLatin1String(entry.name) + u' ' + syntax);
    const QString usage = QStringLiteral(" (korvanel-tool %1 --help)").arg(entry.name);
    if (!parser.parse(arguments))
        throw ToolFailure(ToolFailure::Usage, parser.errorText() + usage);
    if (parser.isSet(help)) {
        print(helpText(parser));
        *status = 0;
        return false;
    }
    const qsizetype given = parser.positionalArguments().size() - 1;
    if (given < least || given > most)
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("%1 takes %2.").arg(entry.name, syntax) + usage);
    return true;
}

// The user's program folder that the installed launcher makes, as the launcher names it: an
// absolute XDG_DATA_HOME, else ~/.local/share.
QString ToolCommands::userProgramFolder() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/korvanel");
}

// Beside the program folder's executable the tool finds its catalogue; installed in bin/ it
// works on the user's folder, which the program makes at its first start.
QString ToolCommands::defaultFolder() {
    const QString own = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(ProgramFiles(appDirFrom(own)).catalogue()))
        return own;
    const QString user = userProgramFolder();
    if (!QFileInfo(user).isDir())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("There is no catalogue beside korvanel-tool and no "
                                         "program folder %1 yet: start korvanel once to make it, "
                                         "or name a folder with --folder.")
                              .arg(user));
    return user;
}

ProgramFiles ToolCommands::programFiles(const QCommandLineParser& parser) {
    const QString folder = parser.isSet(FolderName) ? parser.value(FolderName) : defaultFolder();
    if (!QFileInfo(folder).isDir())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The program folder %1 does not exist.").arg(folder));
    return ProgramFiles(appDirFrom(QDir::cleanPath(folder)));
}

int ToolCommands::import(const QStringList& arguments) {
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
    if (!parse(parser, arguments, entry("import"), QStringLiteral("FILE.csv"), 1, 1, &status))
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

int ToolCommands::exportTo(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption discogs(
        QStringLiteral("discogs"),
        QStringLiteral("Writes a Discogs collection export: Artist, Title, Format from the "
                       "media, CollectionFolder from the category."));
    parser.addOption(discogs);
    int status = 0;
    if (!parse(parser, arguments, entry("export"),
               QStringLiteral("FILE.csv (- for standard output)"), 1, 1, &status))
        return status;
    const QString fileName = parser.positionalArguments().at(1);
    const ProgramFiles files = programFiles(parser);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    const auto form =
        parser.isSet(discogs) ? CatalogueExporter::Form::Discogs : CatalogueExporter::Form::Plain;
    if (fileName == QLatin1String("-")) {
        CatalogueExporter::write(database, form, m_out);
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

int ToolCommands::duplicates(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, entry("duplicates"), QString(), 0, 0, &status))
        return status;
    Database database(programFiles(parser).catalogue(), CatalogueTable::shape(),
                      Database::Access::ReadOnly);
    qint64 records = 0;
    const qint64 groups =
        DuplicateFinder(database).forEach([&](const DuplicateFinder::Group& group) {
            print(QStringLiteral("%1 - %2: %3 records\n")
                      .arg(group.front().artist, group.front().title)
                      .arg(group.size()));
            for (const CatalogueRecord& record : group)
                print(QStringLiteral("    %1, %2\n")
                          .arg(record.category.isEmpty() ? QStringLiteral("no category")
                                                         : record.category,
                               mediaText(record)));
            records += qint64(group.size());
        });
    if (groups == 0)
        print(QStringLiteral("No two records have the same Artist and Title.\n"));
    else
        print(QStringLiteral("%1 groups, %2 records.\n").arg(groups).arg(records));
    return 0;
}

int ToolCommands::stats(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, entry("stats"), QString(), 0, 0, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const CategoryField::Names names = ProgramCategories::read(files);
    Database database(files.catalogue(), CatalogueTable::shape(), Database::Access::ReadOnly);
    print(CatalogueStats::count(database, names).text());
    return 0;
}

int ToolCommands::backup(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, entry("backup"),
               QStringLiteral("[DEST] (a file or a folder; default: a dated name beside the "
                              "catalogue)"),
               0, 1, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const QString name = CatalogueBackup::defaultName(Clock::now());
    const QString dest = parser.positionalArguments().value(1);
    QString target = files.folder() + name;
    if (!dest.isEmpty())
        target = QFileInfo(dest).isDir() ? QDir(dest).filePath(name) : dest;
    const CatalogueBackup::Copy copy = CatalogueBackup::backUp(files.catalogue(), target);
    print(QStringLiteral("Backup written: %1 (%2 records, checked and synced to the disk).\n")
              .arg(copy.path)
              .arg(copy.records));
    return 0;
}

int ToolCommands::restore(const QStringList& arguments) {
    QCommandLineParser parser;
    int status = 0;
    if (!parse(parser, arguments, entry("restore"), QStringLiteral("BACKUP"), 1, 1, &status))
        return status;
    const ProgramFiles files = programFiles(parser);
    const QString backupFile = parser.positionalArguments().at(1);
    const CatalogueBackup::Copy kept = CatalogueBackup::restore(
        files.catalogue(), backupFile, files.folder() + CatalogueBackup::keptName(Clock::now()));
    print(QStringLiteral("The catalogue %1 now holds the %2 records of %3.\n")
              .arg(files.catalogue())
              .arg(kept.records)
              .arg(backupFile));
    if (!kept.path.isEmpty())
        print(QStringLiteral("The catalogue as it was is kept in %1.\n").arg(kept.path));
    return 0;
}
