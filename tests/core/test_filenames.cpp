// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FileNames.h"
#include "state/Captions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks three helpers on names: one that drops ampersands from captions, one that turns the
// program's folder into a path ending in a slash, and one that finds a file or folder whatever the
// letter case of the request. Each data method fills a table of inputs and expected results, and
// the test method of the same name runs once for each row. The lookups run on real entries in a
// temporary folder made anew for each run, so no case sees another's files.
class TestFileNames : public QObject {
    Q_OBJECT

private slots:
    void stripAmpersands_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading") << "&Rock"
                                 << "Rock";
        QTest::newRow("inside") << "Blue&s"
                                << "Blues";
        QTest::newRow("trailing") << "Jazz&"
                                  << "Jazz";
        // Both ampersands go, and the spaces on either side of them stay, which leaves two spaces
        // in the result.
        QTest::newRow("doubled") << "Rock && Roll"
                                 << "Rock  Roll";
        QTest::newRow("only doubled") << "&&"
                                      << "";
        QTest::newRow("several") << "&Hip-&Hop&"
                                 << "Hip-Hop";
        QTest::newRow("none") << "Classical"
                              << "Classical";
        QTest::newRow("empty") << ""
                               << "";
    }

    void stripAmpersands() {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(StripAmpersands(caption), expected);
    }

    void appDirFrom_data() {
        QTest::addColumn<QString>("executableDir");
        QTest::addColumn<QString>("expected");
        // The root already ends in a slash, so no second one may be added.
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/opt/korvanel"
                                << "/opt/korvanel/";
        QTest::newRow("letter case kept") << "/Opt/KORVANEL"
                                          << "/Opt/KORVANEL/";
    }

    void appDirFrom() {
        QFETCH(QString, executableDir);
        QFETCH(QString, expected);
        // The leading :: is needed because this method has the same name as the free function and
        // would otherwise hide it.
        QCOMPARE(::appDirFrom(executableDir), expected);
    }

    // Names are relative to a fresh folder holding the given entries.
    void resolveFileName_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("expected");

        const QStringList mdb{QStringLiteral("KORVANEL.MDB")};
        QTest::newRow("exact name") << mdb << "KORVANEL.MDB"
                                    << "KORVANEL.MDB";
        QTest::newRow("other case") << mdb << "korvanel.mdb"
                                    << "KORVANEL.MDB";
        QTest::newRow("mixed case") << mdb << "Korvanel.Mdb"
                                    << "KORVANEL.MDB";
        // A request that matches nothing comes back as it was asked for, not as an empty name.
        QTest::newRow("missing name") << mdb << "korvanel.rpt"
                                      << "korvanel.rpt";
        QTest::newRow("longer name not matched") << mdb << "korvanel.mdbx"
                                                 << "korvanel.mdbx";
        QTest::newRow("missing folder") << mdb << "missing/korvanel.mdb"
                                        << "missing/korvanel.mdb";
        // KORVANEL.INI sorts first, yet the entry spelled exactly as requested must win over it.
        QTest::newRow("exact name among several")
            << QStringList{"korvanel.ini", "KORVANEL.INI"} << "korvanel.ini"
            << "korvanel.ini";
        // No entry is spelled as requested, so sorting decides: capitals come before small
        // letters, which puts KORVANEL.INI first. The three names are three files only where the
        // file system tells letter case apart.
        QTest::newRow("first in sorted order among several")
            << QStringList{"Korvanel.ini", "KORVANEL.INI", "korvanel.INI"} << "korvanel.ini"
            << "KORVANEL.INI";
    }

    void resolveFileName() {
        QFETCH(QStringList, entries);
        QFETCH(QString, request);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
        // Opening for writing creates the file, and the QFile closes it at the end of each pass,
        // leaving empty files.
        for (const QString& entry : entries) {
            QFile file(dir.filePath(entry));
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        }
        // The folder is put before both names, so only the part after it can differ in letter
        // case.
        QCOMPARE(::resolveFileName(dir.filePath(request)), dir.filePath(expected));
    }

    void resolveFileNameFindsFolderEntries() {
        QTemporaryDir dir;
        QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Reports")));
        QCOMPARE(::resolveFileName(dir.filePath(QStringLiteral("REPORTS"))),
                 dir.filePath(QStringLiteral("Reports")));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
