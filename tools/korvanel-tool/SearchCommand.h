// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "ToolCommand.h"

// search TEXT: the records whose artist or title holds the text, letter case and accents
// ignored, in the main window's order, as a table or as CSV.
class SearchCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("search"); }
    QString summary() const override {
        return QStringLiteral("Lists the records whose artist or title holds a text.");
    }
    int run(const QStringList& arguments) override;

private:
    QList<CatalogueRecord> found(const QCommandLineParser& parser);
    void printTable(const QList<CatalogueRecord>& records);
    void writeCsv(const QList<CatalogueRecord>& records);
};
