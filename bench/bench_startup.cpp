// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <array>
#include <ctime>

// bench_startup LABEL FOLDER: exec to the first record painted, against two baselines started
// the same way in turn: a bare Qt Widgets program from exec to its maximised window painted, and
// the program's own window built and shown without a catalogue, from exec to its artist box
// painted. Run it under a real X server (scripts/bench starts Xvfb).
namespace {

// A start takes about 100 ms and the machine is shared: enough runs that a few slow starts of
// either program do not decide the median; a multiple of three, for the turns below.
constexpr int Runs = 21;

struct Program {
    QString path;
    QStringList arguments;
    std::vector<double> times;
};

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
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString probe = dir.filePath(QStringLiteral("startup_probe"));
    const QString bare = dir.filePath(QStringLiteral("bare_window"));
    const QString sameWindow = dir.filePath(QStringLiteral("same_window"));
    std::array<Program, 3> programs{
        {{probe, {QString::fromLocal8Bit(argv[2])}, {}}, {bare, {}, {}}, {sameWindow, {}, {}}}};
    // Each program starts as often first, second and third of a turn, so that no figure depends
    // on which program ran just before it.
    for (int run = 0; run < Runs; ++run) {
        for (size_t i = 0; i < programs.size(); ++i) {
            Program& program = programs.at((run + i) % programs.size());
            program.times.push_back(runOnce(program.path, program.arguments));
        }
    }
    const auto& [ours, bareWindow, windowAlone] = programs;
    const QString label = QString::fromLocal8Bit(argv[1]);
    const double median = BenchTable::median(ours.times);
    BenchTable::row(
        QStringLiteral("%1: start-up, exec to first record painted (X server), vs a bare window")
            .arg(label),
        median, QStringLiteral("ms"), BenchTable::median(bareWindow.times), 1.5);
    BenchTable::row(QStringLiteral("%1: start-up, exec to first record painted (X server), vs the "
                                   "same window without a catalogue")
                        .arg(label),
                    median, QStringLiteral("ms"), BenchTable::median(windowAlone.times), 1.1);
    return 0;
}
