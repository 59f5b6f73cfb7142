// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LineEditAccessible.h"

#include "platform/widgets/TextSegments.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace {

// Presents a line edit to assistive technology as text that can be read, selected and changed.
// install() registers the factory below, which Qt asks about an object's class and then its base
// classes, so a subclass of QLineEdit is also served once the name reaches "QLineEdit". Queries
// work on the string from shownText(), so offsets and counts refer to what is displayed. Changes
// to a range go through replaceText(), which selects the range and then types over it.
QAccessibleInterface* createForLineEdit(const QString& className, QObject* object) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (className == QLatin1String("QLineEdit") && edit)
        return new LineEditAccessible(edit);
    return nullptr;
}

} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* LineEditAccessible::lineEdit() const {
    // The constructor accepts nothing but a QLineEdit, so the widget has this type.
    return static_cast<QLineEdit*>(widget());
}

QString LineEditAccessible::shownText() const {
    // With the NoEcho mode displayText() is empty, so the edit then reports no characters at all,
    // whatever it holds.
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text()
                                                       : lineEdit()->displayText();
}

QString LineEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return shownText();
    // The base class answers first; the cases below only fill in an empty answer, so a name or
    // description set on the edit itself wins.
    QString found = QAccessibleWidget::text(t);
    // The text field of a combo box goes by the box's name.
    if (found.isEmpty() && t == QAccessible::Name) {
        if (auto* combo = qobject_cast<QComboBox*>(lineEdit()->parentWidget()))
            found = combo->accessibleName();
    }
    if (found.isEmpty() && t == QAccessible::Description)
        found = lineEdit()->placeholderText();
    return found;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // QLineEdit::setText() would change even a read-only edit, as that property only stops the
    // user, hence the check. It also clears the undo history, which replaceText() does not.
    if (!lineEdit()->isReadOnly())
        lineEdit()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !lineEdit()->isReadOnly();
    state.readOnly = lineEdit()->isReadOnly();
    // Every mode but Normal counts as a password here, in step with shownText().
    state.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The result travels as a void pointer, so it must first be cast to the very base asked for:
    // with several bases, each lies at its own address within the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    // A line edit has at most one selection, number 0. Another number, or no selection, leaves
    // both offsets at 0.
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = lineEdit()->selectionEnd();
}

int LineEditAccessible::selectionCount() const {
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    // There is room for one selection only, so adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    const int start = std::clamp(startOffset, 0, length);
    // A negative end means the end of the text. An end before the start is kept and gives a
    // negative length, which QLineEdit selects backwards: 5 and 2 in a text of 8 become
    // setSelection(5, -3), covering 2 to 5 with the caret at 2. Equal offsets select nothing and
    // only place the caret, which insertText() relies on.
    const int end = endOffset < 0 ? length : std::clamp(endOffset, 0, length);
    lineEdit()->setSelection(start, end - start);
}

int LineEditAccessible::cursorPosition() const {
    return lineEdit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    lineEdit()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    const QString shown = shownText();
    const int length = static_cast<int>(shown.size());
    const int start = std::clamp(startOffset, 0, length);
    // Unlike setSelection(), a reversed range gives an empty string. In "hello", 1 and -1 give
    // "ello", while 4 and 2 give "".
    const int end = endOffset < 0 ? length : std::clamp(endOffset, 0, length);
    return shown.mid(start, std::max(0, end - start));
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    // An offset of -2 stands for the caret; other values are passed on as they are. The two
    // methods below do the same.
    const int at = offset == -2 ? cursorPosition() : offset;
    // Taken once, so that the segment is found in and cut from the same string.
    const QString shown = shownText();
    return TextSegments::text(shown, TextSegments::before(shown, at, boundaryType), startOffset,
                              endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const int at = offset == -2 ? cursorPosition() : offset;
    const QString shown = shownText();
    return TextSegments::text(shown, TextSegments::after(shown, at, boundaryType), startOffset,
                              endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    const int at = offset == -2 ? cursorPosition() : offset;
    const QString shown = shownText();
    return TextSegments::text(shown, TextSegments::at(shown, at, boundaryType), startOffset,
                              endOffset);
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(shownText().size());
}

// The box scrolls only its text, so the place of a character is measured from the caret's.
QRect LineEditAccessible::characterRect(int offset) const {
    const QString shown = shownText();
    // The offset just past the last character is a place for the caret but holds no character, so
    // it gets an empty rectangle too.
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetrics metrics(lineEdit()->font());
    const int caret = lineEdit()->cursorPosition();
    const QRect caretRect = lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the caret at 4, character 6 lies to the right by the width of characters 4 and 5, and
    // character 2 lies to the left by the width of characters 2 and 3.
    const int fromCaret = offset >= caret
                              ? metrics.horizontalAdvance(shown.mid(caret, offset - caret))
                              : -metrics.horizontalAdvance(shown.mid(offset, caret - offset));
    const QRect local(caretRect.center().x() + fromCaret, caretRect.top(),
                      metrics.horizontalAdvance(shown.mid(offset, 1)), caretRect.height());
    return QRect(lineEdit()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = lineEdit()->mapFromGlobal(point);
    // cursorPositionAt() gives a position even for a point beside the box, so such points must be
    // turned away first.
    if (!lineEdit()->rect().contains(local))
        return -1;
    return lineEdit()->cursorPositionAt(local);
}

void LineEditAccessible::scrollToSubstring(int startIndex, int) {
    // QLineEdit scrolls to keep its caret in view, so moving the caret there brings the start into
    // sight. The caret stays there and any selection is dropped.
    lineEdit()->setCursorPosition(startIndex);
}

// A line edit's text is plain: one run without attributes.
QString LineEditAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    // Typing an empty string over the selected range removes it.
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // insert() does not itself heed the read-only property. Checking before setSelection() also
    // keeps a refused call from disturbing the user's selection.
    if (lineEdit()->isReadOnly())
        return;
    setSelection(0, startOffset, endOffset);
    // insert() replaces the selection, so the range must be selected first. Replacing 1 to 3 of
    // "abcdef" with "X" selects "bc" and leaves "aXdef".
    lineEdit()->insert(text);
}

void LineEditAccessible::install() {
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(createForLineEdit);
        return true;
    }();
    Q_UNUSED(installed);
}
