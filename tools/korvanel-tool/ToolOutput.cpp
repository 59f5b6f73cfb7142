// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolOutput.h"

#include <QIODevice>

ToolOutput::ToolOutput(QIODevice& out, QIODevice& err)
    : m_out(out)
    , m_err(err) {}

void ToolOutput::print(const QString& text) {
    m_out.write(text.toUtf8());
}

void ToolOutput::printError(const QString& text) {
    m_err.write(QStringLiteral("korvanel-tool: %1\n").arg(text).toUtf8());
}
