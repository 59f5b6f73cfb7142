// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The type of one text of a report, in points as on paper.
struct ReportFont {
    QString family = QStringLiteral("Liberation Sans");
    double points = 10;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont&) const = default;
};
