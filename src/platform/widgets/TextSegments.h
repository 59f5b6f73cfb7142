// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a text that a screen reader asks for: the character, word, sentence, line or
// paragraph at, before or after an offset. A segment runs from one start of its kind to the
// next, so that the word at an offset takes the spaces after it and a line its line break; at
// the end of the text the word, sentence and line are the last ones, the character is empty.
// Offsets outside 0 to the length give an empty segment at -1.
namespace TextSegments {

struct Segment {
    int start = -1;
    int end = -1;
};

Segment at(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Segment before(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Segment after(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
// The segment's text, its offsets given back as the text interface returns them.
QString text(const QString& text, Segment segment, int* startOffset, int* endOffset);

} // namespace TextSegments
