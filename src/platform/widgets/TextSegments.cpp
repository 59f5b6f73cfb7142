// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/TextSegments.h"

#include <QTextBoundaryFinder>

namespace {

using TextSegments::Segment;

// Finds a segment by scanning outwards from one position until a start of the wanted kind is met
// on either side. The functions at, before and after only choose that position and leave the scan
// to holding; before and after ask at for the current segment first and then step just outside it.
// An offset outside the text travels through them as a segment at -1.
int length(const QString& text) {
    return static_cast<int>(text.size());
}

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary:
        return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    // Line and paragraph boundaries land here too, but their search looks for line breaks and does
    // not use the finder.
    default:
        return QTextBoundaryFinder::Sentence;
    }
}

// The segment holding position, which is inside the text. Each step moves one position, so the
// search ends at the ends of the text whatever the finder answers.
Segment holding(const QString& text, int position, QAccessible::TextBoundaryType boundary) {
    if (boundary == QAccessible::NoBoundary)
        return {0, length(text)};
    const bool byLine =
        boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary;
    QTextBoundaryFinder finder(finderType(boundary), text);
    const auto startsAt = [&](int at) {
        // A line starts just after a line break: in "ab\ncd" that is 3, so the break belongs to
        // the first line. Both loops below pass positions above 0, which keeps at - 1 in range.
        if (byLine)
            return text.at(at - 1) == u'\n';
        finder.setPosition(at);
        if (boundary == QAccessible::CharBoundary)
            return finder.isAtBoundary();
        // The end of a word is a boundary as well, so only starts count. In "one two" offset 3
        // therefore gives 0 to 4, the word with its space.
        return finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    };
    Segment segment{position, position + 1};
    while (segment.start > 0 && !startsAt(segment.start))
        --segment.start;
    while (segment.end < length(text) && !startsAt(segment.end))
        ++segment.end;
    return segment;
}

bool outside(const QString& text, int offset) {
    // The length itself is a valid offset, the place after the last character.
    return offset < 0 || offset > length(text);
}

} // namespace

namespace TextSegments {

Segment at(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    if (outside(text, offset))
        return {};
    if (offset < length(text))
        return holding(text, offset, boundary);
    if (boundary == QAccessible::CharBoundary || text.isEmpty())
        return {offset, offset};
    // No character stands at the end, so the last one picks the segment. The empty text has
    // returned above, which keeps offset - 1 from being negative.
    return holding(text, offset - 1, boundary);
}

Segment before(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    const Segment current = at(text, offset, boundary);
    if (current.start < 0)
        return current;
    // At the end of the text the character "at" it is empty, and the one before is the last.
    const int start = boundary == QAccessible::CharBoundary ? offset : current.start;
    if (start == 0)
        return {0, 0};
    // The position before a segment's start lies in the previous one: in "one two", offset 5 is in
    // 4 to 7, and position 3 gives 0 to 4.
    return holding(text, start - 1, boundary);
}

Segment after(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
    const Segment current = at(text, offset, boundary);
    if (current.start < 0)
        return current;
    if (current.end >= length(text))
        return {length(text), length(text)};
    return holding(text, current.end, boundary);
}

} // namespace TextSegments

QString TextSegments::text(const QString& text, Segment segment, int* startOffset, int* endOffset) {
    *startOffset = segment.start;
    *endOffset = segment.end;
    // The caller still gets -1 in both offsets.
    if (segment.start < 0)
        return QString();
    return text.mid(segment.start, segment.end - segment.start);
}
