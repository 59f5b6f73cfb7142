// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// backup [DEST]: a checked copy of the catalogue, by default under a dated name beside it.
class BackupCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("backup"); }
    QString summary() const override {
        return QStringLiteral(
            "Writes a checked copy of the catalogue, safe while Korvanel is open.");
    }
    int run(const QStringList& arguments) override;
};
