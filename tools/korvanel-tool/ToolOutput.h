// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QIODevice;

// Where korvanel-tool writes: the report on out, failures on err, each named as the tool's.
class ToolOutput {
public:
    ToolOutput(QIODevice& out, QIODevice& err);

    void print(const QString& text);
    void printError(const QString& text);
    QIODevice& out() { return m_out; }

private:
    QIODevice& m_out;
    QIODevice& m_err;
};
