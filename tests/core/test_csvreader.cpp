// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvReader.h"
#include "CsvWriter.h"

#include <QBuffer>
#include <QTest>

namespace {

// Hands out one byte per read, so that every quote, CR and LF falls at the end of a chunk.
class TrickleDevice : public QIODevice {
public:
    // The device opens itself, so a caller can hand it straight to a reader; a QIODevice that
    // isn't open refuses reads.
    explicit TrickleDevice(QByteArray bytes)
        : m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // The end of the data is reported as 0 rather than -1. The expected rows carry no "!read",
        // so the reader has to take 0 here as a plain end of input.
        if (m_pos >= m_bytes.size() || maxSize <= 0)
            return 0;
        data[0] = m_bytes.at(m_pos++);
        return 1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    // A sequential device has no size and can't seek, which leaves the reader nothing to work with
    // but successive reads.
    bool isSequential() const override { return true; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// A device whose reading fails after the first bytes, as a disk error would.
class FailingDevice : public QIODevice {
public:
    FailingDevice() { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // The first call with room for four bytes delivers one complete row, and the calls after
        // it fail. A request for fewer than four bytes fails at once, since the row is never
        // split.
        if (m_given || maxSize < 4)
            return -1;
        m_given = true;
        memcpy(data, "a,b\n", 4);
        return 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    bool m_given = false;
};

// The leading space lets the result be appended directly to a row's text, and None adds nothing.
// The switch has no default, so compilers can warn when an enumerator is missing; "?" covers a
// value outside the enumeration.
const char* problemName(CsvReader::Problem problem) {
    switch (problem) {
    case CsvReader::Problem::None:
        return "";
    case CsvReader::Problem::TextAfterQuote:
        return " !after";
    case CsvReader::Problem::UnclosedQuote:
        return " !unclosed";
    case CsvReader::Problem::NulCharacter:
        return " !nul";
    case CsvReader::Problem::NotUtf8:
        return " !encoding";
    case CsvReader::Problem::ReadFailure:
        return " !read";
    }
    return "?";
}

// Each row as "line:field|field|..." followed by its problem; a row in another encoding
// shows only its problem.
QStringList rowsOf(QIODevice& device, char delimiter = ',') {
    CsvReader reader(device, delimiter);
    CsvReader::Row row;
    QStringList rows;
    // A row with a problem still makes next() return true, so it is listed like the others. The
    // loop ends only if the reader returns false after a row that stops the reading.
    while (reader.next(row)) {
        QStringList fields;
        for (const QByteArray& field : std::as_const(row.fields))
            fields << QString::fromUtf8(field);
        if (row.problem == CsvReader::Problem::NotUtf8)
            fields.clear();
        // The line number is filled in first, then fields and problem together in one pass. With
        // chained arg() calls, a field containing "%3" would itself be substituted.
        rows << QStringLiteral("%1:%2%3").arg(row.line).arg(
            fields.join(u'|'), QLatin1String(problemName(row.problem)));
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots as tests. One named with the suffix _data fills a table first,
// and its partner then runs once for each table row, fetching the columns by the same names and
// types.
class TestCsvReader : public QObject {
    Q_OBJECT

private slots:
    void readsRows_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("plain LF") << QByteArray("a,b,c\nd,e,f\n")
                                  << QStringList{"1:a|b|c", "2:d|e|f"};
        QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << QStringList{"1:a|b", "2:c|d"};
        QTest::newRow("old Mac CR") << QByteArray("a,b\rc,d\r") << QStringList{"1:a|b", "2:c|d"};
        QTest::newRow("no final line break")
            << QByteArray("a,b\nc,d") << QStringList{"1:a|b", "2:c|d"};
        QTest::newRow("comma in quotes") << QByteArray("\"a,b\",c\n") << QStringList{"1:a,b|c"};
        // The second field is four quotes: one opens, the doubled pair stands for one quote, and
        // the last closes.
        QTest::newRow("doubled quotes")
            << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\n") << QStringList{"1:say \"hi\"|\""};
        QTest::newRow("line break in quotes")
            << QByteArray("\"two\nlines\",x\ny,z\n") << QStringList{"1:two\nlines|x", "3:y|z"};
        QTest::newRow("CRLF in quotes kept")
            << QByteArray("\"a\r\nb\",c\r\nd,e\r\n") << QStringList{"1:a\r\nb|c", "3:d|e"};
        QTest::newRow("quoted empty and apostrophe")
            << QByteArray("\"\",O'Brien,\n") << QStringList{"1:|O'Brien|"};
        QTest::newRow("empty fields") << QByteArray(",,\n") << QStringList{"1:||"};
        // The literal is split after the mark because "A" is a hex digit and would be absorbed
        // into the \xBF escape.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Artist,Title\r\n")
                                         << QStringList{"1:Artist|Title"};
        // The mark has to be gone before the field start is examined, or the quote would count as
        // text inside a field.
        QTest::newRow("byte order mark before a quote")
            << QByteArray("\xEF\xBB\xBF\"Artist\",Title\n") << QStringList{"1:Artist|Title"};
        QTest::newRow("blank lines passed over")
            << QByteArray("a\n\r\n\nb\n\n") << QStringList{"1:a", "4:b"};
        QTest::newRow("non-ASCII UTF-8")
            << QByteArray("Bj\xC3\xB6rk,\xE2\x80\x9CHomogenic\xE2\x80\x9D\n")
            << QStringList{QStringLiteral("1:Björk|“Homogenic”")};
        QTest::newRow("short row is read as it stands")
            << QByteArray("a,b,c\nd,e\n") << QStringList{"1:a|b|c", "2:d|e"};
        // A quote opens a quoted field only as its first character.
        QTest::newRow("quote inside a field is text")
            << QByteArray("12\" Mix,d\"\ne,f\n") << QStringList{"1:12\" Mix|d\"", "2:e|f"};
        QTest::newRow("text after closing quote")
            << QByteArray("\"ab\"c,d\ne\n") << QStringList{"1:abc|d !after", "2:e"};
        // The open quote swallows everything to the end of the input, so "d,e" and its line break
        // become field text and no third row appears.
        QTest::newRow("quote never closed")
            << QByteArray("x\na,\"bc\nd,e\n") << QStringList{"1:x", "2:a|bc\nd,e\n !unclosed"};
        // The explicit length of 10 is needed because QByteArray would otherwise stop at the NUL,
        // after "a".
        QTest::newRow("NUL in a field, the next row read")
            << QByteArray("a\0b,c\nd,e\n", 10)
            << QStringList{QStringLiteral("1:a") + QChar(0) + QStringLiteral("b|c !nul"), "2:d|e"};
        // In UTF-8, \xE9 must be followed by continuation bytes, and a comma isn't one. The valid
        // third line is not returned either.
        QTest::newRow("Windows-1252 stops the reading")
            << QByteArray("a,b\nCaf\xE9,x\nc,d\n") << QStringList{"1:a|b", "2: !encoding"};
        QTest::newRow("Windows-1252 curly quote in quotes")
            << QByteArray("\"\x93Hi\x94\",x\n") << QStringList{"1: !encoding"};
        QTest::newRow("UTF-16 byte order mark") << QByteArray("\xFF\xFE"
                                                              "a\0,\0b\0",
                                                              8)
                                                << QStringList{"1: !encoding"};
        // These two bytes would decode to "/", which UTF-8 allows only in its one-byte form.
        QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF\n") << QStringList{"1: !encoding"};
        QTest::newRow("UTF-8 surrogate")
            << QByteArray("\xED\xA0\x80\n") << QStringList{"1: !encoding"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only line breaks") << QByteArray("\r\n\n") << QStringList{};
        QTest::newRow("header only") << QByteArray("Artist,Title,Category,CD,LP,Cassette\r\n")
                                     << QStringList{"1:Artist|Title|Category|CD|LP|Cassette"};
    }

    // The same input is read once from a buffer and once a byte at a time; both must give the same
    // rows, so results can't depend on where reads are cut.
    void readsRows() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, rows);
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(rowsOf(buffer), rows);
        TrickleDevice trickle(input);
        QCOMPARE(rowsOf(trickle), rows);
    }

    // The header line decides; later lines keep to it whatever they hold.
    void detectsTheDelimiter_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("comma") << QByteArray("a,b\nc;d,e\n") << QStringList{"1:a|b", "2:c;d|e"};
        QTest::newRow("semicolon")
            << QByteArray("a;b;c\nd,e;f;g\n") << QStringList{"1:a|b|c", "2:d,e|f|g"};
        QTest::newRow("tab") << QByteArray("a\tb\nc\td\n") << QStringList{"1:a|b", "2:c|d"};
        // Two commas lie inside the quotes and one semicolon outside, so the semicolon wins.
        QTest::newRow("quoted commas do not count")
            << QByteArray("\"a,b,c\";d\n") << QStringList{"1:a,b,c|d"};
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                               "a;b\r\n")
                                                 << QStringList{"1:a|b"};
        // With no delimiter in the header, each line is a single field.
        QTest::newRow("one column")
            << QByteArray("Artist\nABBA\n") << QStringList{"1:Artist", "2:ABBA"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void detectsTheDelimiter() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, rows);
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(rowsOf(buffer, CsvReader::Detect), rows);
        TrickleDevice trickle(input);
        QCOMPARE(rowsOf(trickle, CsvReader::Detect), rows);
    }

    // A field longer than the reader's chunk, with quotes and line breaks on both sides of
    // every chunk boundary.
    void readsFieldsLongerThanAChunk() {
        QByteArray field;
        for (int i = 0; i < 30000; ++i)
            field += (i % 7 == 0) ? "\"\"x\n" : "abc";
        const QByteArray input = "\"" + field + "\",end\r\nnext\r\n";
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        CsvReader reader(buffer);
        CsvReader::Row row;
        QVERIFY(reader.next(row));
        QCOMPARE(row.problem, CsvReader::Problem::None);
        QCOMPARE(row.fields.size(), 2);
        // replace() changes its object in place, so it works on a copy; field keeps its doubled
        // quotes.
        QCOMPARE(row.fields.at(0), QByteArray(field).replace("\"\"", "\""));
        QVERIFY(reader.next(row));
        QCOMPARE(row.line, 1 + field.count('\n') + 1);
        QCOMPARE(row.fields, QList<QByteArray>{"next"});
        QVERIFY(!reader.next(row));
    }

    void reportsAFailedRead() {
        FailingDevice device;
        // The failure arrives as a row of its own, without fields, numbered after the last good
        // line. The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(rowsOf(device), (QStringList{"1:a|b", "2: !read"}));
    }

    void writerQuotesWhatNeedsIt_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QStringList{"a", "b c"} << QByteArray("a,b c\r\n");
        QTest::newRow("comma") << QStringList{"a,b", ""} << QByteArray("\"a,b\",\r\n");
        QTest::newRow("quote") << QStringList{"say \"hi\""} << QByteArray("\"say \"\"hi\"\"\"\r\n");
        // A lone CR needs quotes as well, because the reader takes it as the end of a row.
        QTest::newRow("line breaks")
            << QStringList{"a\nb", "c\rd"} << QByteArray("\"a\nb\",\"c\rd\"\r\n");
        QTest::newRow("apostrophe and UTF-8") << QStringList{"O'Brien", QStringLiteral("Sigur Rós")}
                                              << QByteArray("O'Brien,Sigur R\xC3\xB3s\r\n");
    }

    // Checks the exact bytes, then reads them back to show that the reader restores the fields the
    // writer was given.
    void writerQuotesWhatNeedsIt() {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, bytes);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CsvWriter writer(buffer);
        writer.writeRow(fields);
        // The bytes are compared only after a successful flush, so output the writer may still
        // hold can't be missed.
        QVERIFY(writer.flush());
        QCOMPARE(buffer.data(), bytes);
        // Reopening switches the buffer to reading and puts the position back at the start.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        CsvReader reader(buffer);
        CsvReader::Row row;
        QVERIFY(reader.next(row));
        QStringList read;
        for (const QByteArray& field : std::as_const(row.fields))
            read << QString::fromUtf8(field);
        QCOMPARE(read, fields);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csvreader.moc"
