// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <ctime>

// bench_startup LABEL FOLDER: exec to the first record painted, against a bare Qt Widgets
// program from exec to its window painted, both started the same way in turn; run it under a
// real X server (scripts/bench starts Xvfb).
namespace {

qint64 monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// From just before exec to the painted moment the program prints, in milliseconds.
double runOnce(const QString& program, const QStringList& arguments) {
    QProcess process;
    const qint64 started = monotonicNow();
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    const qint64 painted = process.readAllStandardOutput().trimmed().toLongLong();
    return double(painted - started) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString probe = QDir(dir).filePath(QStringLiteral("startup_probe"));
    const QString bare = QDir(dir).filePath(QStringLiteral("bare_window"));
    std::vector<double> ours, baseline;
    for (int run = 0; run < 11; ++run) {
        ours.push_back(runOnce(probe, {QString::fromLocal8Bit(argv[2])}));
        baseline.push_back(runOnce(bare, {}));
    }
    BenchTable::row(QStringLiteral("%1: start-up, exec to first record painted (X server)")
                        .arg(QString::fromLocal8Bit(argv[1])),
                    BenchTable::median(ours), QStringLiteral("ms"), BenchTable::median(baseline),
                    1.5);
    return 0;
}
