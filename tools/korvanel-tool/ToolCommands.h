// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"
#include "ToolOutput.h"

#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

// The command line of korvanel-tool: the options before the command word, then the command
// that takes the rest; standard input on in, results on out, reports and failures on err, and
// an exit status from ToolFailure::Status (0 for done).
class ToolCommands {
public:
    // errIsTerminal: whether err is a terminal, where long work shows its progress.
    ToolCommands(QIODevice& in, QIODevice& out, QIODevice& err, bool errIsTerminal = false);
    ~ToolCommands();

    // arguments as QCoreApplication::arguments() gives them, the program's name first.
    int run(const QStringList& arguments);

private:
    int runCommand(const QStringList& arguments);
    ToolCommand* command(const QString& name) const;
    QString commandList() const;

    ToolOutput m_output;
    std::vector<std::unique_ptr<ToolCommand>> m_commands;
};
