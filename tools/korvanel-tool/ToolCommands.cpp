// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolCommands.h"

#include "BackupCommand.h"
#include "DuplicatesCommand.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "InitCommand.h"
#include "RestoreCommand.h"
#include "SearchCommand.h"
#include "StatsCommand.h"
#include "ToolFailure.h"
#include "platform/database/DatabaseError.h"

#include <QCommandLineParser>
#include <QCoreApplication>

// Owns the commands and routes a command line to one of them. Parsing has two stages: runCommand
// reads the options before the command word and finds the command, which then parses its own
// options from a rebuilt argument list. The commands are built on m_output, which the initialiser
// makes before them, so their output and the error messages go through the same object. Failures
// raised on the way end in run as a message and an exit status.
ToolCommands::ToolCommands(QIODevice& in, QIODevice& out, QIODevice& err, bool errIsTerminal)
    : m_output(in, out, err, errIsTerminal) {
    m_commands.push_back(std::make_unique<InitCommand>(m_output));
    m_commands.push_back(std::make_unique<ImportCommand>(m_output));
    m_commands.push_back(std::make_unique<ExportCommand>(m_output));
    m_commands.push_back(std::make_unique<SearchCommand>(m_output));
    m_commands.push_back(std::make_unique<DuplicatesCommand>(m_output));
    m_commands.push_back(std::make_unique<StatsCommand>(m_output));
    m_commands.push_back(std::make_unique<BackupCommand>(m_output));
    m_commands.push_back(std::make_unique<RestoreCommand>(m_output));
}

ToolCommands::~ToolCommands() = default;

QString ToolCommands::commandList() const {
    QString list;
    // The width -12 pads on the right, so the summaries line up: "stats" is followed by 7 spaces.
    // The order is that of the constructor.
    for (const auto& command : m_commands)
        list += QStringLiteral("  %1%2\n").arg(command->name(), -12).arg(command->summary());
    return list;
}

// The name must match exactly, letter case included. The pointer stays owned by m_commands, and
// null means there is no such command.
ToolCommand* ToolCommands::command(const QString& name) const {
    for (const auto& command : m_commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

// A ToolFailure brings its own exit status, while a DatabaseError always counts as Failed.
int ToolCommands::run(const QStringList& arguments) {
    try {
        return runCommand(arguments);
    } catch (const ToolFailure& failure) {
        m_output.printError(failure.message());
        return failure.status();
    } catch (const DatabaseError& error) {
        m_output.printError(error.description());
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
    // Without this mode the parser would take options after the command word for its own and
    // reject those it does not know. In "stats --help" the help option thus stays unset here and
    // reaches the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption folder = ToolCommand::folderOption();
    parser.addOption(folder);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."),
                                 QStringLiteral("COMMAND [options]"));
    if (!parser.parse(arguments))
        throw ToolFailure(ToolFailure::Usage,
                          parser.errorText() + QStringLiteral(" (korvanel-tool --help)"));
    // Version and help are answered before a command is looked for, so neither needs one.
    if (parser.isSet(version)) {
        m_output.print(
            QStringLiteral("korvanel-tool %1\n").arg(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(help)) {
        m_output.print(ToolCommand::helpText(parser));
        return 0;
    }
    if (rest.isEmpty())
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("No command given. Commands:\n") + commandList());
    ToolCommand* found = command(rest.first());
    if (!found)
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("\"%1\" is not a command. Commands:\n%2")
                              .arg(rest.first(), commandList()));
    // The command's parser skips the first argument as the program's name, so that has to lead the
    // new list.
    QStringList commandArguments = {arguments.value(0)};
    // A folder given before the command word is put back in front: "--folder DIR stats" is passed
    // on in that order. One given after the word comes later in the list and wins, as value
    // returns the last one set.
    if (parser.isSet(folder))
        commandArguments << QStringLiteral("--folder") << parser.value(folder);
    commandArguments << rest;
    return found->run(commandArguments);
}
