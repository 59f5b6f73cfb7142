// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

// Times a callable, reduces lists of timings to one figure and prints figures as tab-separated
// rows on standard output. The two row functions each prepare their own baseline, ratio and target
// texts and hand them to one print helper, which adds the verdict and flushes the line. The
// statistics give 0 for an empty list.
double BenchTable::microseconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1000.0;
}

double BenchTable::median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // With an even count this is the upper of the two middle values, not their mean: four values
    // give index 2.
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double BenchTable::worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

namespace {

void print(const QString& metric, double value, const QString& unit, const QString& baseline,
           const QString& ratio, const QString& target, bool met) {
    // An empty target prints "-" as the verdict, whatever met holds.
    std::printf("%s\t%.3f %s\t%s\t%s\t%s\t%s\n", qPrintable(metric), value, qPrintable(unit),
                qPrintable(baseline), qPrintable(ratio), qPrintable(target),
                target.isEmpty() ? "-" : (met ? "met" : "NOT MET"));
    std::fflush(stdout);
}

} // namespace

double BenchTable::percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // 200 values with p 0.99 give index 198; the minimum keeps p = 1 from reading past the end.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[index];
}

void BenchTable::row(const QString& metric, double value, const QString& unit, double baseline,
                     double target) {
    const double ratio = baseline > 0 ? value / baseline : 0;
    print(metric, value, unit, QStringLiteral("%1 %2").arg(baseline, 0, 'f', 3).arg(unit),
          QStringLiteral("%1x").arg(ratio, 0, 'f', 2),
          target > 0 ? QStringLiteral("<= %1x").arg(target) : QString(), ratio <= target);
}

void BenchTable::limitRow(const QString& metric, double value, const QString& unit, double limit) {
    // The limit itself does not pass, whereas row accepts a ratio equal to its target.
    print(metric, value, unit, QStringLiteral("-"), QStringLiteral("-"),
          QStringLiteral("< %1 %2").arg(limit).arg(unit), value < limit);
}
