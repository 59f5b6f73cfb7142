// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolOutput.h"

#include <QIODevice>

// Encodes text as UTF-8 and writes it straight to the borrowed devices, which must outlive this
// object; only printError adds a prefix and a line end.
ToolOutput::ToolOutput(QIODevice& in, QIODevice& out, QIODevice& err, bool errIsTerminal)
    : m_in(in)
    , m_out(out)
    , m_err(err)
    , m_errIsTerminal(errIsTerminal) {}

void ToolOutput::print(const QString& text) {
    m_out.write(text.toUtf8());
}

void ToolOutput::report(const QString& text) {
    m_err.write(text.toUtf8());
}

void ToolOutput::printError(const QString& text) {
    m_err.write(QStringLiteral("korvanel-tool: %1\n").arg(text).toUtf8());
}
