// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// duplicates: the groups of records with the same Artist and Title, each with its records'
// categories and media.
class DuplicatesCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("duplicates"); }
    QString summary() const override {
        return QStringLiteral("Lists the groups of records with the same Artist and Title.");
    }
    int run(const QStringList& arguments) override;
};
