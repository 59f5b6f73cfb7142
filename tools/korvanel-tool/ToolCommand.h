// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolOutput.h"
#include "state/ProgramFiles.h"

#include <QCommandLineOption>
#include <QStringList>

class QCommandLineParser;

// One command of korvanel-tool: its word and summary, and what every command shares: the
// parsing of its command line and the program folder it works on. A failure raises
// ToolFailure.
class ToolCommand {
public:
    explicit ToolCommand(ToolOutput& output);
    virtual ~ToolCommand() = default;
    ToolCommand(const ToolCommand&) = delete;
    ToolCommand& operator=(const ToolCommand&) = delete;

    virtual QString name() const = 0;
    virtual QString summary() const = 0;
    // arguments: the program's name, the options before the command word, then the command's
    // own; the exit status from ToolFailure::Status (0 for done).
    virtual int run(const QStringList& arguments) = 0;

    static QCommandLineOption folderOption();
    static QString helpText(const QCommandLineParser& parser);

protected:
    // Sets up the parser with syntax and between least and most arguments; false when the
    // command line was answered (help), with the status in *status. A wrong one raises.
    bool parse(QCommandLineParser& parser, const QStringList& arguments, const QString& syntax,
               int least, int most, int* status);
    static ProgramFiles programFiles(const QCommandLineParser& parser);
    void print(const QString& text) { m_output.print(text); }
    void report(const QString& text) { m_output.report(text); }
    void printError(const QString& text) { m_output.printError(text); }
    QIODevice& in() { return m_output.in(); }
    QIODevice& out() { return m_output.out(); }
    QIODevice* terminal() { return m_output.terminal(); }

private:
    static QString defaultFolder();

    ToolOutput& m_output;
};
