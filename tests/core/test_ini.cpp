// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/PrivateProfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks what GetPrivateProfileString returns for INI files of many shapes. QtTest runs each
// function whose name ends in _data first to fill a table, then calls its partner once per row.
// One temporary folder serves the whole run: writeIni() replaces the same KORVANEL.INI there, so a
// row sees its own contents and not those of the row before. The expected values cover three
// stages: decoding the bytes, finding section and key, then trimming, unquoting and cutting the
// text.
class TestIni : public QObject {
    Q_OBJECT

private:
    // Made with the test object and deleted with everything in it when the object goes, so the
    // tests leave their files behind without cleaning up.
    QTemporaryDir dir;

    // Writes the bytes unchanged: without the Text flag, CRLF and bytes such as 0xE9 reach the
    // disk as given. Truncate keeps the tail of a longer earlier file from surviving. The local
    // QFile closes on return, which flushes the data before the caller reads the path.
    QString writeIni(const QByteArray& contents) {
        const QString path = dir.filePath(QStringLiteral("KORVANEL.INI"));
        QFile file(path);
        // Ends the whole run, because QVERIFY returns without a value and so cannot be used in a
        // function that returns a QString.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        file.write(contents);
        return path;
    }

private slots:
    // QtTest calls this before the other tests and runs none of them if it fails.
    void initTestCase() { QVERIFY2(dir.isValid(), qPrintable(dir.errorString())); }

    // Values streamed into a row must follow the column order and have exactly the column types.
    // The buffer size counts a closing null as the Windows call does, so 80 leaves room for 79
    // characters.
    void readsValue_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<QString>("expected");

        const QString dflt = QStringLiteral("dflt");
        const QByteArray a79(79, 'a');

        QTest::newRow("plain value")
            << QByteArray("[KORVANEL]\nCategory0=&Rock\n") << "Category0" << dflt << 80 << "&Rock";
        QTest::newRow("value none")
            << QByteArray("[KORVANEL]\nCategory0=none\n") << "Category0" << dflt << 80 << "none";
        QTest::newRow("value NONE")
            << QByteArray("[KORVANEL]\nCategory0=NONE\n") << "Category0" << dflt << 80 << "NONE";
        // A key that is present with nothing after the equals sign counts as found; the default is
        // for absent keys.
        QTest::newRow("empty value is not the default")
            << QByteArray("[KORVANEL]\nCategory0=\n") << "Category0" << dflt << 80 << "";
        QTest::newRow("blank value is empty")
            << QByteArray("[KORVANEL]\nCategory0= \t \n") << "Category0" << dflt << 80 << "";
        QTest::newRow("value of 79 fits") << QByteArray("[KORVANEL]\nCategory0=" + a79 + "\n")
                                          << "Category0" << dflt << 80 << QString::fromLatin1(a79);
        // 79 + 10 = 89 characters go in, and the first 79 must come out.
        QTest::newRow("long value cut to 79")
            << QByteArray("[KORVANEL]\nCategory0=" + a79 + "bbbbbbbbbb\n") << "Category0" << dflt
            << 80 << QString::fromLatin1(a79);
        // A size of 1 leaves 1 - 1 = 0 characters, even though the key exists.
        QTest::newRow("buffer of one gives nothing")
            << QByteArray("[KORVANEL]\nCategory0=Rock\n") << "Category0" << dflt << 1 << "";
        QTest::newRow("doubled ampersand kept")
            << QByteArray("[KORVANEL]\nCategory0=Rock && &Roll\n") << "Category0" << dflt << 80
            << "Rock && &Roll";
        // Only the first equals sign divides key from value.
        QTest::newRow("equals sign inside value")
            << QByteArray("[KORVANEL]\nCategory0=a=b\n") << "Category0" << dflt << 80 << "a=b";
        // A semicolon starts a comment only as the first non-blank character of a line.
        QTest::newRow("semicolon inside value") << QByteArray("[KORVANEL]\nCategory0=Rock; Pop\n")
                                                << "Category0" << dflt << 80 << "Rock; Pop";

        QTest::newRow("key letter case")
            << QByteArray("[KORVANEL]\ncATEGORY0=Rock\n") << "Category0" << dflt << 80 << "Rock";
        QTest::newRow("section letter case")
            << QByteArray("[Korvanel]\nCategory0=Rock\n") << "Category0" << dflt << 80 << "Rock";
        // Blanks are dropped at the ends of key and value, but the two inside the value stay.
        QTest::newRow("blanks around key and value")
            << QByteArray("[KORVANEL]\n \t Category0 \t=  Rock  Pop \t\n") << "Category0" << dflt
            << 80 << "Rock  Pop";
        QTest::newRow("blanks around section name")
            << QByteArray("  [ KORVANEL\t]  \nCategory0=Rock\n") << "Category0" << dflt << 80
            << "Rock";

        QTest::newRow("comment line skipped")
            << QByteArray("[KORVANEL]\n;Category0=Old\nCategory0=Rock\n") << "Category0" << dflt
            << 80 << "Rock";
        QTest::newRow("indented comment line skipped")
            << QByteArray("[KORVANEL]\n  ; Category0=Old\n") << "Category0" << dflt << 80 << "dflt";
        // With its header commented out, the key belongs to no section and must not be found.
        QTest::newRow("commented section header")
            << QByteArray(";[KORVANEL]\nCategory0=Rock\n") << "Category0" << dflt << 80 << "dflt";
        // A bare key is no entry with an empty value; the search must go on to the next line.
        QTest::newRow("line without equals ignored")
            << QByteArray("[KORVANEL]\nCategory0\nCategory0=Rock\n") << "Category0" << dflt << 80
            << "Rock";
        QTest::newRow("first key wins")
            << QByteArray("[KORVANEL]\nCategory0=Rock\nCategory0=Jazz\n") << "Category0" << dflt
            << 80 << "Rock";
        // The second header also matches, since case is ignored, but the search must stop when the
        // first matching section ends.
        QTest::newRow("first section wins")
            << QByteArray("[KORVANEL]\nCategory1=Jazz\n[OTHER]\n[korvanel]\nCategory0=Rock\n")
            << "Category0" << dflt << 80 << "dflt";

        // Blanks outside the quotes go before the quotes do, so those inside survive.
        QTest::newRow("double quotes removed") << QByteArray("[KORVANEL]\nCategory0=\" Rock \"\n")
                                               << "Category0" << dflt << 80 << " Rock ";
        QTest::newRow("single quotes removed")
            << QByteArray("[KORVANEL]\nCategory0='Rock'\n") << "Category0" << dflt << 80 << "Rock";
        // The value is 6 characters with its quotes and the buffer holds 3. Unquoting first gives
        // Roc; cutting first would leave a quote and Ro.
        QTest::newRow("quotes removed before the cut")
            << QByteArray("[KORVANEL]\nCategory0=\"Rock\"\n") << "Category0" << dflt << 4 << "Roc";
        QTest::newRow("unmatched quotes kept") << QByteArray("[KORVANEL]\nCategory0=\"Rock'\n")
                                               << "Category0" << dflt << 80 << "\"Rock'";
        // A single character is both first and last, so a check of the two ends alone would take
        // it for a pair.
        QTest::newRow("lone quote kept")
            << QByteArray("[KORVANEL]\nCategory0=\"\n") << "Category0" << dflt << 80 << "\"";
        QTest::newRow("inner quotes kept") << QByteArray("[KORVANEL]\nCategory0=The \"Best\"\n")
                                           << "Category0" << dflt << 80 << "The \"Best\"";

        QTest::newRow("CRLF line ends")
            << QByteArray("[KORVANEL]\r\nCategory0=Rock\r\nCategory1=Jazz\r\n") << "Category0"
            << dflt << 80 << "Rock";
        // The carriage return after the bracket must not keep the header from being recognised.
        QTest::newRow("CRLF after section name") << QByteArray("[KORVANEL]\r\nCategory1=Jazz\r\n")
                                                 << "Category1" << dflt << 80 << "Jazz";
        QTest::newRow("last line without line end")
            << QByteArray("[KORVANEL]\nCategory0=Rock") << "Category0" << dflt << 80 << "Rock";

        // 0xE9 followed by a space is not valid UTF-8, so the text has to be read as Windows-1252.
        QTest::newRow("Windows-1252 e acute")
            << QByteArray("[KORVANEL]\nCategory0=Caf\xE9 Jazz\n") << "Category0" << dflt << 80
            << QStringLiteral("Caf\u00E9 Jazz");
        // 0xE9 opens a three-byte UTF-8 sequence, and here the data ends before the rest. A
        // decoder that waits for more bytes may report no error, so this case needs its own row.
        QTest::newRow("Windows-1252 byte at the very end")
            << QByteArray("[KORVANEL]\nCategory0=Caf\xE9") << "Category0" << dflt << 80
            << QStringLiteral("Caf\u00E9");
        // These bytes tell Windows-1252 from Latin-1, where they are control characters: 0x80 must
        // become U+20AC. 0x81 has no character assigned and is expected as U+0081.
        QTest::newRow("Windows-1252 0x80-0x9F")
            << QByteArray("[KORVANEL]\nCategory0=\x80 \x93Hits\x94 \x8C\x9F\x81\n") << "Category0"
            << dflt << 80 << QStringLiteral("\u20AC \u201CHits\u201D \u0152\u0178\u0081");
        QTest::newRow("UTF-8 e acute")
            << QByteArray("[KORVANEL]\nCategory0=Caf\xC3\xA9 Jazz\n") << "Category0" << dflt << 80
            << QStringLiteral("Caf\u00E9 Jazz");
        // If the mark stayed in the text, the first line would not start with a bracket and the
        // section would be missed.
        QTest::newRow("UTF-8 BOM skipped")
            << QByteArray("\xEF\xBB\xBF[KORVANEL]\nCategory0=Caf\xC3\xA9\n") << "Category0" << dflt
            << 80 << QStringLiteral("Caf\u00E9");
        // Three characters take six bytes. A buffer of 3 must give two characters; counting bytes
        // would give just one.
        QTest::newRow("UTF-8 cut counts characters")
            << QByteArray("[KORVANEL]\nCategory0=\xC3\xA9\xC3\xA9\xC3\xA9\n") << "Category0" << dflt
            << 3 << QStringLiteral("\u00E9\u00E9");

        // Notepad saves "Unicode" files as UTF-16 with a byte order mark; Windows reads them.
        const QString unicodeIni =
            QStringLiteral("[KORVANEL]\r\nCategory0=Caf\u00E9 \U0001F3B7\r\n");
        // encode() returns a lazy object, not bytes. The explicit conversion makes the QByteArray
        // that the column type demands, while the temporary encoder is still alive.
        QTest::newRow("UTF-16 little-endian with BOM")
            << QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                   .encode(unicodeIni)
                   .
                   operator QByteArray()
            << "Category0" << dflt << 80 << QStringLiteral("Caf\u00E9 \U0001F3B7");
        QTest::newRow("UTF-16 big-endian with BOM")
            << QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
                   .encode(unicodeIni)
                   .
                   operator QByteArray()
            << "Category0" << dflt << 80 << QStringLiteral("Caf\u00E9 \U0001F3B7");

        QTest::newRow("missing section")
            << QByteArray("[OTHER]\nCategory0=Rock\n") << "Category0" << dflt << 80 << "dflt";
        QTest::newRow("missing key")
            << QByteArray("[KORVANEL]\nCategory1=Jazz\n") << "Category0" << dflt << 80 << "dflt";
        QTest::newRow("key in a later section")
            << QByteArray("[KORVANEL]\n[OTHER]\nCategory0=Rock\n") << "Category0" << dflt << 80
            << "dflt";
        QTest::newRow("key before any section")
            << QByteArray("Category0=Rock\n[KORVANEL]\n") << "Category0" << dflt << 80 << "dflt";
        QTest::newRow("empty file") << QByteArray() << "Category0" << dflt << 80 << "dflt";
        // The default loses its trailing blanks but keeps the leading one.
        QTest::newRow("default loses trailing blanks") << QByteArray("[KORVANEL]\n") << "Category0"
                                                       << " none \t " << 80 << " none";
        QTest::newRow("default cut to the buffer") << QByteArray("[KORVANEL]\n") << "Category0"
                                                   << "default" << 4 << "def";
    }

    // QFETCH finds columns by name and type, so a renamed column must be changed here too.
    void readsValue() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, key);
        QFETCH(QString, defaultText);
        QFETCH(int, bufferSize);
        QFETCH(QString, expected);

        const QString path = writeIni(contents);
        QCOMPARE(
            GetPrivateProfileString(QStringLiteral("KORVANEL"), key, defaultText, bufferSize, path),
            expected);
    }

    // The table is filled before the first row runs, so the files made by fifo() and oversized()
    // already exist by then.
    void missingOrUnreadableFileGivesDefault_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << dir.filePath(QStringLiteral("MISSING.INI"));
        QTest::newRow("missing folder") << dir.filePath(QStringLiteral("missing/KORVANEL.INI"));
        QTest::newRow("folder instead of file") << dir.path();
        QTest::newRow("empty path") << QString();
        // Neither may block the start or read without end.
        QTest::newRow("fifo") << fifo();
        // Delivers zero bytes endlessly, so reading to the end would never finish.
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QTest::newRow("larger than any profile") << oversized();
    }

    // Not run as a test although it is a slot, because QtTest calls only slots that return void
    // and take no arguments. Opening a FIFO for reading normally waits until a writer opens it,
    // and here none ever does.
    QString fifo() {
        const QString path = dir.filePath(QStringLiteral("FIFO.INI"));
        // mkfifo fails if the name is already taken.
        QFile::remove(path);
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }

    // Starts with a valid entry, so getting the default shows that the file was turned down as a
    // whole and not that the key was missing.
    QString oversized() {
        const QString path = dir.filePath(QStringLiteral("LARGE.INI"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[KORVANEL]\nCategory0=Rock\n");
        // 2 << 20 is 2,097,152 bytes, all one comment line.
        file.write(QByteArray(2 << 20, ';'));
        return path;
    }

    // The default comes back without its two trailing blanks, so it is trimmed even when no file
    // could be read.
    void missingOrUnreadableFileGivesDefault() {
        QFETCH(QString, path);
        QCOMPARE(GetPrivateProfileString(QStringLiteral("KORVANEL"), QStringLiteral("Category0"),
                                         QStringLiteral("none  "), 80, path),
                 QStringLiteral("none"));
    }

    // The file is read afresh on every call, so a change made between calls is seen and the
    // file can be replaced or removed at once.
    void readsTheFileAnewEachCall() {
        const QString path = writeIni("[KORVANEL]\nCategory0=Rock\n");
        // Repeats an identical call, so a different result can only come from the file.
        const auto read = [&] {
            return GetPrivateProfileString(QStringLiteral("KORVANEL"), QStringLiteral("Category0"),
                                           QStringLiteral("dflt"), 80, path);
        };
        QCOMPARE(read(), QStringLiteral("Rock"));
        // Both versions have the same length, so a change in file size could not give the new
        // value away.
        writeIni("[KORVANEL]\nCategory0=Jazz\n");
        QCOMPARE(read(), QStringLiteral("Jazz"));
        QVERIFY(QFile::remove(path));
        QCOMPARE(read(), QStringLiteral("dflt"));
    }
};

// Starts a QCoreApplication without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
