// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QIODevice;

// Where korvanel-tool reads and writes: standard input on in, results on out, reports and
// failures on err (failures named as the tool's).
class ToolOutput {
public:
    // errIsTerminal: whether err is a terminal, where long work shows its progress.
    ToolOutput(QIODevice& in, QIODevice& out, QIODevice& err, bool errIsTerminal = false);

    void print(const QString& text);
    // A report's lines, as they stand, beside the failures so that a result on out stays clean.
    void report(const QString& text);
    void printError(const QString& text);
    QIODevice& in() { return m_in; }
    QIODevice& out() { return m_out; }
    // err where it is a terminal, else none.
    QIODevice* terminal() { return m_errIsTerminal ? &m_err : nullptr; }

private:
    QIODevice& m_in;
    QIODevice& m_out;
    QIODevice& m_err;
    bool m_errIsTerminal;
};
