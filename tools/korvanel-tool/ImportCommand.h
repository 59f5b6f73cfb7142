// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// import FILE.csv: the rows of a CSV file or of a Discogs collection export added in one
// transaction, with a report of the rows added, skipped and rejected.
class ImportCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override {
        return QStringLiteral(
            "Adds the records of a CSV file (or a Discogs collection export) to the catalogue.");
    }
    int run(const QStringList& arguments) override;
};
