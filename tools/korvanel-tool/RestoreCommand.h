// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// restore BACKUP: the backup's records in place of the catalogue's, the catalogue as it was
// kept beside it.
class RestoreCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("restore"); }
    QString summary() const override {
        return QStringLiteral("Puts the records of a backup in place of the catalogue's.");
    }
    int run(const QStringList& arguments) override;
};
