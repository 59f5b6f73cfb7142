// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPageText.h"

#include <QStringList>
#include <algorithm>

namespace {

using Text = ReportPage::Text;

// Texts belong to one row when the middle of the lower one lies within the upper one's height.
bool sameRow(const Text* upper, const Text* lower) {
    // Needs the upper text first, which the sort by top edge ensures. With an upper box from 10 to
    // 20, a text centred at 20 joins the row and one centred at 21 starts a new one.
    return lower->box.center().y() <= upper->box.bottom();
}

// Takes the row by value, so sorting it leaves the caller's list alone.
QString rowText(std::vector<const Text*> row) {
    std::sort(row.begin(), row.end(),
              [](const Text* a, const Text* b) { return a->box.left() < b->box.left(); });
    QStringList parts;
    for (const Text* text : row)
        parts << text->text.trimmed();
    return parts.join(u' ');
}

} // namespace

namespace ReportPageText {

QString of(const ReportPage& page) {
    std::vector<const Text*> texts;
    for (const Text& text : page.texts) {
        if (!text.text.trimmed().isEmpty())
            texts.push_back(&text);
    }
    // Stable, so texts with equal tops keep the page's order.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text* a, const Text* b) { return a->box.top() < b->box.top(); });
    QStringList lines;
    std::vector<const Text*> row;
    for (const Text* text : texts) {
        // Compared with the row's first text, not its latest, so a staircase of slightly lower
        // texts cannot chain into one row.
        if (!row.empty() && !sameRow(row.front(), text)) {
            lines << rowText(row);
            row.clear();
        }
        row.push_back(text);
    }
    // The loop writes a row only when the next begins, so the last is written here.
    if (!row.empty())
        lines << rowText(row);
    return lines.join(u'\n');
}

} // namespace ReportPageText
