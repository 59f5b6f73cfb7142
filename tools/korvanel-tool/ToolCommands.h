#pragma once

#include "state/ProgramFiles.h"

#include <QStringList>
#include <array>

class QCommandLineParser;
class QIODevice;

// The command line of korvanel-tool: one command word with its options and arguments, the
// report on out, failures on err, and an exit status from ToolFailure::Status (0 for done).
class ToolCommands {
public:
    ToolCommands(QIODevice& out, QIODevice& err);

    // arguments as QCoreApplication::arguments() gives them, the program's name first.
    int run(const QStringList& arguments);

private:
    using Command = int (ToolCommands::*)(const QStringList& arguments);
    struct Entry {
        const char* name;
        const char* summary;
        Command command;
    };
    static const std::array<Entry, 6> Commands;

    int runCommand(const QStringList& arguments);
    int import(const QStringList& arguments);
    int exportTo(const QStringList& arguments);
    int duplicates(const QStringList& arguments);
    int stats(const QStringList& arguments);
    int backup(const QStringList& arguments);
    int restore(const QStringList& arguments);

    // Sets up the parser of one command; false when the command line was answered (help) or
    // refused, with the status in *status.
    bool parse(QCommandLineParser& parser, const QStringList& arguments, const Entry& entry,
               const QString& syntax, int least, int most, int* status);
    static ProgramFiles programFiles(const QCommandLineParser& parser);
    static QString defaultFolder();
    static QString userProgramFolder();
    static const Entry& entry(const char* name);
    static QString commandList();
    static QString helpText(const QCommandLineParser& parser);

    void print(const QString& text);
    void printError(const QString& text);

    QIODevice& m_out;
    QIODevice& m_err;
};
