// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSPanel.h"

#include "platform/widgets/SSPanelAccessible.h"

// Shows a plain-text caption inside a bevel made from QLabel's own frame, and reports caption
// changes to assistive technology while the panel is live. The label's text is the only copy of
// the caption.
SSPanel::SSPanel(QWidget* parent)
    : SSPanel(QString(), parent) {}

SSPanel::SSPanel(const QString& caption, QWidget* parent)
    : QLabel(parent) {
    SSPanelAccessible::install();
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // One pixel of light and shadow, drawn from the palette, is the bevel of a status-bar pane.
    setLineWidth(1);
    // Applies the member's default, since setting the member alone does not change the frame.
    setBevel(m_bevel);
    setText(caption);
}

void SSPanel::setBevel(Bevel bevel) {
    m_bevel = bevel;
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

void SSPanel::setCaption(const QString& caption) {
    // Taken before setText, because the event needs the old text as well as the new.
    const QString before = text();
    setText(caption);
    if (m_live && caption != before) {
        QAccessibleTextUpdateEvent event(this, 0, before, caption);
        QAccessible::updateAccessibility(&event);
    }
}

void SSPanel::appendCaption(const QString& more) {
    // The old length is where the new text begins: appending "cd" to "ab" reports an insertion at
    // 2.
    const auto at = static_cast<int>(text().size());
    setText(text() + more);
    if (m_live && !more.isEmpty()) {
        QAccessibleTextInsertEvent event(this, at, more);
        QAccessible::updateAccessibility(&event);
    }
}
