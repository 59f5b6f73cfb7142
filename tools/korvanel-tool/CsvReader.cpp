// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvReader.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr qint64 ChunkSize = 1 << 16;

constexpr std::array<char, 3> Candidates = {',', ';', '\t'};

// How often c stands between fields on the line, quoted text left out.
qsizetype countOutsideQuotes(QByteArrayView line, char c) {
    qsizetype count = 0;
    bool quoted = false;
    for (const char at : line) {
        if (at == '"')
            quoted = !quoted;
        else if (at == c && !quoted)
            ++count;
    }
    return count;
}

// The length of a well-formed UTF-8 sequence at data, 0 when it is not one (overlong forms,
// surrogates and values beyond U+10FFFF included).
int sequenceLength(const unsigned char* data, qsizetype left) {
    const unsigned char lead = data[0];
    int length = 0;
    unsigned int lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    unsigned int value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((data[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (data[i] & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

CsvReader::CsvReader(QIODevice& device, char delimiter)
    : m_device(device)
    , m_delimiter(delimiter) {}

bool CsvReader::isUtf8(const char* data, qsizetype size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(bytes + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString CsvReader::describe(Problem problem) {
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::TextAfterQuote:
        return QStringLiteral("a broken quote: text follows the closing quote of a field");
    case Problem::UnclosedQuote:
        return QStringLiteral("a broken quote: a quoted field is not closed before the end of "
                              "the file");
    case Problem::NulCharacter:
        return QStringLiteral("a field holds a NUL character (byte 0)");
    case Problem::NotUtf8:
        return QStringLiteral("the file is not UTF-8 text (saved in another encoding, such as "
                              "Windows-1252); name its encoding, as in --encoding Windows-1252, "
                              "or save it as UTF-8 CSV");
    case Problem::ReadFailure:
        return QStringLiteral("the file could not be read to its end");
    }
    return {};
}

// Refills the buffer once it is used up; true when nothing is left to read.
bool CsvReader::atEnd() {
    if (m_pos < m_buffer.size())
        return false;
    if (m_readFailed)
        return true;
    m_buffer.resize(ChunkSize);
    const qint64 got = m_device.read(m_buffer.data(), ChunkSize);
    m_readFailed = got < 0;
    m_buffer.resize(got > 0 ? got : 0);
    m_pos = 0;
    return m_buffer.isEmpty();
}

// A byte order mark is dropped; one of UTF-16 or UTF-32 ends the reading at once.
void CsvReader::checkStart() {
    if (m_started)
        return;
    m_started = true;
    while (m_buffer.size() < 4 && !m_readFailed) {
        const QByteArray more = m_device.read(4 - m_buffer.size());
        if (more.isEmpty())
            break;
        m_buffer += more;
    }
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    else if (m_buffer.startsWith("\xFF\xFE") || m_buffer.startsWith("\xFE\xFF") ||
             m_buffer.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        m_stopped = true;
    if (m_delimiter == Detect)
        detectDelimiter();
}

// The first line is read whole (a header is short) and the candidate it holds most wins.
void CsvReader::detectDelimiter() {
    auto lineEnd = [&] {
        return std::find_if(m_buffer.cbegin() + m_pos, m_buffer.cend(),
                            [](char c) { return c == '\n' || c == '\r'; });
    };
    while (lineEnd() == m_buffer.cend() && !m_readFailed) {
        const QByteArray more = m_device.read(ChunkSize);
        if (more.isEmpty())
            break;
        m_buffer += more;
    }
    const QByteArrayView line(m_buffer.cbegin() + m_pos, lineEnd());
    m_delimiter = Candidates.front();
    qsizetype best = 0;
    for (const char candidate : Candidates) {
        const qsizetype count = countOutsideQuotes(line, candidate);
        if (count > best) {
            best = count;
            m_delimiter = candidate;
        }
    }
}

void CsvReader::note(Row& row, Problem problem) {
    if (row.problem == Problem::None)
        row.problem = problem;
}

void CsvReader::consumeLineBreak() {
    const char c = peek();
    ++m_pos;
    if (c == '\r' && !atEnd() && peek() == '\n')
        ++m_pos;
    ++m_line;
}

void CsvReader::skipBlankLines() {
    while (!atEnd() && (peek() == '\n' || peek() == '\r'))
        consumeLineBreak();
}

void CsvReader::readQuoted(QByteArray& field, Row& row) {
    ++m_pos;
    for (;;) {
        if (atEnd()) {
            note(row, Problem::UnclosedQuote);
            return;
        }
        const char* start = m_buffer.constData() + m_pos;
        const qsizetype left = m_buffer.size() - m_pos;
        const auto* quote = static_cast<const char*>(std::memchr(start, '"', size_t(left)));
        const qsizetype span = quote ? quote - start : left;
        m_line += std::count(start, start + span, '\n');
        field.append(start, span);
        m_pos += span;
        if (!quote)
            continue;
        ++m_pos;
        if (atEnd() || peek() != '"')
            break;
        field.append('"');
        ++m_pos;
    }
    if (!atEnd() && peek() != m_delimiter && peek() != '\n' && peek() != '\r') {
        note(row, Problem::TextAfterQuote);
        readUnquoted(field);
    }
}

void CsvReader::readUnquoted(QByteArray& field) {
    while (!atEnd()) {
        const char* start = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_buffer.size();
        const char* stop = std::find_if(start, end, [delimiter = m_delimiter](char c) {
            return c == delimiter || c == '\n' || c == '\r';
        });
        field.append(start, stop - start);
        m_pos += stop - start;
        if (stop != end)
            return;
    }
}

// Past a delimiter, false: another field follows. Past a line break or at the end, true;
// lineEnded tells the two apart.
bool CsvReader::endOfField(bool& lineEnded) {
    if (atEnd())
        return true;
    if (peek() == m_delimiter) {
        ++m_pos;
        return false;
    }
    consumeLineBreak();
    lineEnded = true;
    return true;
}

bool CsvReader::next(Row& row) {
    row.fields = {};
    row.problem = Problem::None;
    row.line = m_line;
    checkStart();
    if (m_stopped) {
        if (m_reportedStop)
            return false;
        m_reportedStop = true;
        row.problem = Problem::NotUtf8;
        return true;
    }
    skipBlankLines();
    if (atEnd())
        return finish(row);
    row.line = m_line;
    // The fields of the row before keep their buffers, so that a row costs no allocation.
    qsizetype count = 0;
    bool lineEnded = false;
    for (;;) {
        if (count == m_fields.size())
            m_fields.emplace_back();
        QByteArray& field = m_fields[count++];
        field.resize(0);
        if (!atEnd() && peek() == '"')
            readQuoted(field, row);
        else
            readUnquoted(field);
        if (endOfField(lineEnded))
            break;
    }
    row.fields = m_fields.first(count);
    for (const QByteArray& field : std::as_const(row.fields)) {
        if (!isUtf8(field.constData(), field.size())) {
            row.problem = Problem::NotUtf8;
            m_stopped = m_reportedStop = true;
            return true;
        }
        if (field.contains('\0'))
            note(row, Problem::NulCharacter);
    }
    // A row cut short by a failed read is the failure; a whole one stands, and the failure
    // follows on the next line.
    if (m_readFailed && !lineEnded)
        return finish(row);
    return true;
}

// At the end of the input: a failed read is reported once, as a row of its own.
bool CsvReader::finish(Row& row) {
    if (!m_readFailed || m_reportedStop)
        return false;
    m_reportedStop = m_stopped = true;
    row.fields.clear();
    row.problem = Problem::ReadFailure;
    return true;
}
