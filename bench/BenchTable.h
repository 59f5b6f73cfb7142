// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

// Timing helpers and the one output format of every benchmark: a tab-separated row of
// figure, unit, baseline, ratio, target and verdict.
namespace BenchTable {

// Microseconds taken by one call of the function.
double microseconds(const std::function<void()>& run);
double median(std::vector<double> values);
double worst(const std::vector<double>& values);
// The value below which the fraction p (0.99 for p99) of the values lie.
double percentile(std::vector<double> values, double p);

// A figure against a baseline measured in the same run; target is the highest acceptable
// ratio (0 for none).
void row(const QString& metric, double value, const QString& unit, double baseline, double target);
// A figure against an absolute limit in its own unit.
void limitRow(const QString& metric, double value, const QString& unit, double limit);

} // namespace BenchTable
