// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueImporter.h"
#include "ToolCommand.h"

#include <memory>

// import FILE.csv: the rows of a delimited file (or standard input) or of a Discogs collection
// export added in one transaction, with a report of the rows added, skipped and rejected.
class ImportCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override {
        return QStringLiteral(
            "Adds the records of a CSV file, a Discogs export or a Tellico collection.");
    }
    int run(const QStringList& arguments) override;

private:
    // The file opened for reading; none for "-", which reads standard input.
    static std::unique_ptr<QIODevice> openInput(const QString& fileName);
    void printSummary(const CatalogueImporter::Summary& summary, bool dryRun, bool refused);
};
