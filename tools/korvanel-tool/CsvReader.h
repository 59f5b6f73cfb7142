// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Reads delimited rows (RFC 4180) from a device as it goes, so that a file of any size takes
// the memory of one row: quoted fields with doubled quotes, delimiters and line breaks inside,
// CRLF, LF or CR line ends, a UTF-8 byte order mark. Blank lines are passed over. A quote
// inside a field that does not start with one is text, as spreadsheets write it. Fields stay
// in their UTF-8 bytes; text in another encoding stops the reading.
class CsvReader {
public:
    enum class Problem {
        None,
        TextAfterQuote, // characters between a closing quote and the next comma
        UnclosedQuote,  // a quoted field still open at the end of the file
        NulCharacter,   // a byte 0 in a field, which no catalogue field may hold
        NotUtf8,        // the reading stops here
        ReadFailure,    // the reading stops here
    };

    struct Row {
        qint64 line = 0; // where the row starts, from 1
        QList<QByteArray> fields;
        Problem problem = Problem::None;
    };

    // Takes whichever of comma, semicolon and tab the first line holds most, comma for none.
    static constexpr char Detect = 0;

    // delimiter: the one between fields, or Detect to take the one the first line uses most.
    explicit CsvReader(QIODevice& device, char delimiter = ',');

    char delimiter() const { return m_delimiter; }

    // Fills row with the next row; false at the end of the input.
    bool next(Row& row);

    // A sentence naming a row's problem, for the reports.
    static QString describe(Problem problem);
    static bool isUtf8(const char* data, qsizetype size);

private:
    bool atEnd();
    char peek() const { return m_buffer.at(m_pos); }
    void skipBlankLines();
    void readQuoted(QByteArray& field, Row& row);
    void readUnquoted(QByteArray& field);
    bool endOfField(bool& lineEnded);
    bool finish(Row& row);
    void consumeLineBreak();
    void checkStart();
    void detectDelimiter();
    void note(Row& row, Problem problem);

    QIODevice& m_device;
    char m_delimiter;
    QByteArray m_buffer;
    QList<QByteArray> m_fields;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    bool m_started = false;
    bool m_stopped = false;
    bool m_readFailed = false;
    bool m_reportedStop = false;
};
