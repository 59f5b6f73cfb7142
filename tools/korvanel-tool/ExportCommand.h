// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

class Database;

// export FILE.csv: every record in the main window's order, as CSV, as a Discogs export or as
// a Tellico collection, to a file or to standard output.
class ExportCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override {
        return QStringLiteral(
            "Writes every record to a CSV file, a Discogs export or a Tellico collection.");
    }
    int run(const QStringList& arguments) override;

private:
    qint64 writeTellico(Database& database, QIODevice& output);
};
