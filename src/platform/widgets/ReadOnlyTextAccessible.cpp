// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ReadOnlyTextAccessible.h"

#include "platform/widgets/TextSegments.h"

#include <algorithm>

// Answers a screen reader's text queries for a widget whose text cannot be edited through this
// interface. A subclass supplies the string through readText(), which is asked anew for each
// query, so nothing here has to be updated when the text changes. Queries by boundary are passed
// to TextSegments, while caret and selection requests do nothing.
ReadOnlyTextAccessible::ReadOnlyTextAccessible(QWidget* widget, QAccessible::Role role)
    : AccessibleContainer(widget, role) {}

void* ReadOnlyTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast picks out the text interface's own part of the object, whose address can differ
    // from that of the object itself.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return AccessibleContainer::interface_cast(type);
}

// Gives an empty range for every index, in keeping with a selection count of 0.
void ReadOnlyTextAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int ReadOnlyTextAccessible::selectionCount() const {
    return 0;
}

void ReadOnlyTextAccessible::addSelection(int, int) {}

void ReadOnlyTextAccessible::removeSelection(int) {}

void ReadOnlyTextAccessible::setSelection(int, int, int) {}

int ReadOnlyTextAccessible::cursorPosition() const {
    // A fixed answer, as there is no caret; setCursorPosition() leaves it unchanged.
    return 0;
}

void ReadOnlyTextAccessible::setCursorPosition(int) {}

QString ReadOnlyTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = readText();
    const int length = static_cast<int>(all.size());
    const int start = std::clamp(startOffset, 0, length);
    // A negative end means the end of the text, and an end before the start gives an empty string:
    // in "hello", 1 and -1 give "ello", 4 and 2 give "".
    const int end = endOffset < 0 ? length : std::clamp(endOffset, 0, length);
    return all.mid(start, std::max(0, end - start));
}

QString ReadOnlyTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                                 int* startOffset, int* endOffset) const {
    // One copy serves both the search and the cut, so the offsets fit the string even if
    // readText() would answer differently a moment later.
    const QString all = readText();
    return TextSegments::text(all, TextSegments::before(all, offset, boundary), startOffset,
                              endOffset);
}

QString ReadOnlyTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                                int* startOffset, int* endOffset) const {
    const QString all = readText();
    return TextSegments::text(all, TextSegments::after(all, offset, boundary), startOffset,
                              endOffset);
}

QString ReadOnlyTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                             int* startOffset, int* endOffset) const {
    const QString all = readText();
    return TextSegments::text(all, TextSegments::at(all, offset, boundary), startOffset, endOffset);
}

int ReadOnlyTextAccessible::characterCount() const {
    return static_cast<int>(readText().size());
}

QRect ReadOnlyTextAccessible::characterRect(int) const {
    // Where characters lie on the screen is not known here, so the rectangle is empty and
    // offsetAtPoint() finds no character at any point.
    return QRect();
}

int ReadOnlyTextAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

void ReadOnlyTextAccessible::scrollToSubstring(int, int) {}

QString ReadOnlyTextAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    // An empty string means no attributes, and the offsets set above stretch that one run over the
    // whole text.
    return QString();
}
