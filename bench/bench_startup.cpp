#include "BenchTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

// bench_startup LABEL FOLDER: start-up to the first record painted, as a whole process, against
// a bare Qt Widgets program that opens one window, both started the same way in turn.
namespace {

double runOnce(const QString& program, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(60000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return ms;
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
    BenchTable::row(
        QStringLiteral("%1: start-up to first record painted").arg(QString::fromLocal8Bit(argv[1])),
        BenchTable::median(ours), QStringLiteral("ms"), BenchTable::median(baseline), 1.5);
    return 0;
}
