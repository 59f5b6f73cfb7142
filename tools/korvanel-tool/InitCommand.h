// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ToolCommand.h"

// init [DIR]: a program folder with an empty catalogue, the delivered KORVANEL.INI and report
// template, without starting the window; a file already there is kept as it is.
class InitCommand : public ToolCommand {
public:
    using ToolCommand::ToolCommand;

    QString name() const override { return QStringLiteral("init"); }
    QString summary() const override {
        return QStringLiteral("Makes a program folder with an empty catalogue.");
    }
    int run(const QStringList& arguments) override;

private:
    void copyDelivered(const QString& resource, const QString& target);
};
