// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/AccessibleTree.h"

class ReportPageView;
struct ReportPage;

// What a screen reader sees of the preview's page view, which has the keyboard: a document named
// by the page's number whose text is the page's lines in reading order, read only.
class ReportPageAccessible : public AccessibleContainer, public QAccessibleTextInterface {
public:
    explicit ReportPageAccessible(ReportPageView* view);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Makes Qt use this interface for the page view.
    static void install();

private:
    QString pageText() const;
    const ReportPage& page() const;
};
