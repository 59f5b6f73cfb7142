// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolCommand.h"

#include "ToolFailure.h"
#include "platform/system/FileNames.h"
#include "state/FolderRule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Gives the commands their shared command line handling and their program folder. A command first
// calls parse, which adds the common options and then prints the help, raises for a wrong line, or
// leaves the parser filled. Only then can programFiles read the folder option from that same
// parser; without the option it falls back to the folder the program's own rule picks.
const QString FolderName = QStringLiteral("folder");

} // namespace

ToolCommand::ToolCommand(ToolOutput& output)
    : m_output(output) {}

// ToolCommands adds this option to its own parser too, so it is accepted on either side of the
// command word.
QCommandLineOption ToolCommand::folderOption() {
    return {FolderName,
            QStringLiteral("Works on the catalogue and KORVANEL.INI of the program folder DIR "
                           "(default: the folder korvanel-tool stands in when it holds a "
                           "catalogue or KORVANEL.INI, otherwise the user's folder "
                           "$XDG_DATA_HOME/korvanel)."),
            QStringLiteral("DIR")};
}

// Qt's help names the program by the path it was started with; the usage line names it as
// the user types it.
QString ToolCommand::helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    if (!started.isEmpty())
        text.replace(QStringLiteral("Usage: ") + started, QStringLiteral("Usage: korvanel-tool"));
    return text;
}

bool ToolCommand::parse(QCommandLineParser& parser, const QStringList& arguments,
                        const QString& syntax, int least, int most, int* status) {
    parser.setApplicationDescription(summary());
    parser.addOption(folderOption());
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(name(), QStringLiteral("The command."), name() + u' ' + syntax);
    const QString usage = QStringLiteral(" (korvanel-tool %1 --help)").arg(name());
    // QCommandLineParser::parse returns false on an error where process would print and exit, so
    // the failure can be raised with the command's own usage hint.
    if (!parser.parse(arguments))
        throw ToolFailure(ToolFailure::Usage, parser.errorText() + usage);
    // Help is answered before the arguments are counted, so it works without those the command
    // needs.
    if (parser.isSet(help)) {
        print(helpText(parser));
        *status = 0;
        return false;
    }
    // The command word is itself a positional argument and is taken off: "stats x" gives 2 - 1 =
    // 1, which is over a most of 0.
    const qsizetype given = parser.positionalArguments().size() - 1;
    if (given < least || given > most)
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("%1 takes %2.").arg(name(), syntax) + usage);
    return true;
}

// The program's own rule; the tool never makes the user's folder, which the program does at its
// first start.
QString ToolCommand::defaultFolder() {
    const QString folder = FolderRule::folderFor(QCoreApplication::applicationDirPath());
    if (!QFileInfo(folder).isDir())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("There is no catalogue beside korvanel-tool and no "
                                         "program folder %1 yet: start korvanel once to make it, "
                                         "make it with korvanel-tool init, or name a folder "
                                         "with --folder.")
                              .arg(folder));
    // The refusal is asked for the user's folder alone, not for one beside the tool.
    if (folder == FolderRule::userFolder()) {
        const QString refusal = FolderRule::refusal(folder);
        if (!refusal.isEmpty())
            throw ToolFailure(ToolFailure::Failed, refusal);
    }
    return folder;
}

ProgramFiles ToolCommand::programFiles(const QCommandLineParser& parser) {
    const QString folder = parser.isSet(FolderName) ? parser.value(FolderName) : defaultFolder();
    // A folder from defaultFolder has passed this test already; here it catches a wrong name given
    // with --folder.
    if (!QFileInfo(folder).isDir())
        throw ToolFailure(ToolFailure::Failed,
                          QStringLiteral("The program folder %1 does not exist.").arg(folder));
    return ProgramFiles(appDirFrom(QDir::cleanPath(folder)));
}
