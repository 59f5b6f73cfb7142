// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// stats: the counts of records, artists, categories and media.
class StatsCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("stats"); }
    QString summary() const override {
        return QStringLiteral("Counts records, artists, categories and media.");
    }
    int run(const QStringList& arguments) override;
};
