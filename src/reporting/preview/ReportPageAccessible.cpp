// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/preview/ReportPageAccessible.h"

#include "platform/widgets/TextSegments.h"
#include "reporting/preview/ReportPageText.h"
#include "reporting/preview/ReportPageView.h"
#include "reporting/preview/ReportPageWidget.h"

#include <algorithm>

namespace {

QAccessibleInterface* createForPage(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ReportPageView*>(object))
        return new ReportPageAccessible(view);
    return nullptr;
}

QString segmentText(const QString& text, TextSegments::Segment segment, int* startOffset,
                    int* endOffset) {
    *startOffset = segment.start;
    *endOffset = segment.end;
    return segment.start < 0 ? QString() : text.mid(segment.start, segment.end - segment.start);
}

} // namespace

ReportPageAccessible::ReportPageAccessible(ReportPageView* view)
    : AccessibleContainer(view, QAccessible::Document) {}

const ReportPage& ReportPageAccessible::page() const {
    return static_cast<ReportPageView*>(widget())->page()->page();
}

QString ReportPageAccessible::pageText() const {
    return ReportPageText::of(page());
}

QString ReportPageAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return QObject::tr("Page %1").arg(page().number);
    return AccessibleContainer::text(t);
}

QAccessible::State ReportPageAccessible::state() const {
    QAccessible::State state = AccessibleContainer::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
}

void* ReportPageAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return AccessibleContainer::interface_cast(type);
}

// The page has neither a caret nor a selection.
void ReportPageAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int ReportPageAccessible::selectionCount() const {
    return 0;
}

void ReportPageAccessible::addSelection(int, int) {}

void ReportPageAccessible::removeSelection(int) {}

void ReportPageAccessible::setSelection(int, int, int) {}

int ReportPageAccessible::cursorPosition() const {
    return 0;
}

void ReportPageAccessible::setCursorPosition(int) {}

QString ReportPageAccessible::text(int startOffset, int endOffset) const {
    const QString all = pageText();
    const int length = static_cast<int>(all.size());
    const int start = std::clamp(startOffset, 0, length);
    const int end = endOffset < 0 ? length : std::clamp(endOffset, 0, length);
    return all.mid(start, std::max(0, end - start));
}

QString ReportPageAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                               int* startOffset, int* endOffset) const {
    const QString all = pageText();
    return segmentText(all, TextSegments::before(all, offset, boundary), startOffset, endOffset);
}

QString ReportPageAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                              int* startOffset, int* endOffset) const {
    const QString all = pageText();
    return segmentText(all, TextSegments::after(all, offset, boundary), startOffset, endOffset);
}

QString ReportPageAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                           int* startOffset, int* endOffset) const {
    const QString all = pageText();
    return segmentText(all, TextSegments::at(all, offset, boundary), startOffset, endOffset);
}

int ReportPageAccessible::characterCount() const {
    return static_cast<int>(pageText().size());
}

QRect ReportPageAccessible::characterRect(int) const {
    return QRect();
}

int ReportPageAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

void ReportPageAccessible::scrollToSubstring(int, int) {}

QString ReportPageAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void ReportPageAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(createForPage);
        return true;
    }();
    Q_UNUSED(installed);
}
