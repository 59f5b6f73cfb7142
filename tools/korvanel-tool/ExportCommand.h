// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// export FILE.csv: every record in the main window's order, as CSV or as a Discogs export, to
// a file or to standard output.
class ExportCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override {
        return QStringLiteral(
            "Writes every record to a CSV file (or in the form of a Discogs export).");
    }
    int run(const QStringList& arguments) override;
};
