// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/LedLockKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The lock keys read from the keyboards' lights, on a folder laid out as the kernel's LED
// class: one folder per light, named device::function, with its brightness.
class TestLedLockKeys : public QObject {
    Q_OBJECT

private slots:
    // Each light is written as name=brightness. Two keyboards with 0 and 1 for the same key give
    // 1, so one lit light is enough, while a light for another function leaves the answer unknown.
    void readsTheLights_data() {
        QTest::addColumn<QStringList>("lights");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected"); // -1: nothing known
        const int caps = Qt::Key_CapsLock;
        const int num = Qt::Key_NumLock;
        QTest::newRow("no keyboard") << QStringList() << caps << -1;
        QTest::newRow("caps lit") << QStringList({"input3::capslock=1"}) << caps << 1;
        QTest::newRow("caps dark") << QStringList({"input3::capslock=0"}) << caps << 0;
        QTest::newRow("num apart from caps")
            << QStringList({"input3::capslock=1", "input3::numlock=0"}) << num << 0;
        QTest::newRow("one of two keyboards lit")
            << QStringList({"input3::numlock=0", "input7::numlock=1"}) << num << 1;
        QTest::newRow("another light only") << QStringList({"input3::scrolllock=1"}) << caps << -1;
        QTest::newRow("not a lock key")
            << QStringList({"input3::capslock=1"}) << int(Qt::Key_A) << -1;
    }
    void readsTheLights() {
        QFETCH(QStringList, lights);
        QFETCH(int, key);
        QFETCH(int, expected);
        QTemporaryDir folder;
        for (const QString& light : lights) {
            // "input3::capslock=1" becomes the folder name "input3::capslock" and the brightness
            // "1".
            const QStringList nameAndBrightness = light.split(u'=');
            QVERIFY(QDir(folder.path()).mkdir(nameAndBrightness.at(0)));
            QFile brightness(folder.filePath(nameAndBrightness.at(0) + "/brightness"));
            QVERIFY(brightness.open(QIODevice::WriteOnly));
            // The value ends with a newline, as in the kernel's own files, so the reader has to
            // cope with it. The QFile is closed at the end of each round, which puts the content
            // on disk before isLocked() reads it.
            brightness.write(nameAndBrightness.at(1).toLatin1() + '\n');
        }
        const std::optional<bool> locked = LedLockKeys::isLocked(Qt::Key(key), folder.path());
        // The optional is folded into one number, so that an unknown state (-1) stays apart from a
        // dark light (0).
        QCOMPARE(locked.has_value() ? int(*locked) : -1, expected);
    }
};

// No GUI application is created, so this test runs without a display.
QTEST_GUILESS_MAIN(TestLedLockKeys)
#include "test_ledlockkeys.moc"
