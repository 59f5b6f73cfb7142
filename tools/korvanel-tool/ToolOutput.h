#pragma once

#include <QString>

class QIODevice;

// Where korvanel-tool reads and writes: standard input on in, results on out, reports and
// failures on err (failures named as the tool's).
class ToolOutput {
public:
    ToolOutput(QIODevice& in, QIODevice& out, QIODevice& err);

    void print(const QString& text);
    // A report's lines, as they stand, beside the failures so that a result on out stays clean.
    void report(const QString& text);
    void printError(const QString& text);
    QIODevice& in() { return m_in; }
    QIODevice& out() { return m_out; }

private:
    QIODevice& m_in;
    QIODevice& m_out;
    QIODevice& m_err;
};
