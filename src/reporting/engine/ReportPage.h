// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportFont.h"

#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>

// One laid-out page of a report: texts in boxes and ruled lines, in millimetres from the top
// left corner of the paper. A text too long for its box is cut short when it is painted.
struct ReportPage {
    enum class Alignment { Left, Center, Right };

    struct Text {
        QRectF box;
        QString text;
        ReportFont font;
        Alignment alignment = Alignment::Left;
    };

    int number = 0;
    // The page printed "?" for the number of pages, which was not known yet.
    bool unknownPageCount = false;
    std::vector<Text> texts;
    std::vector<QLineF> rules;
};
