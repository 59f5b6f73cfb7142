// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSFrame.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

SSFrame::SSFrame(QWidget* parent)
    : QGroupBox(parent) {}

SSFrame::SSFrame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

bool SSFrame::event(QEvent* event) {
    // The only shortcut a group box grabs is its caption's access key. QGroupBox would hand
    // the focus to its first child; the frame keeps to the tab order instead.
    if (event->type() == QEvent::Shortcut) {
        focusNextControl();
        return true;
    }
    return QGroupBox::event(event);
}

void SSFrame::addMember(QWidget* control) {
    const QPoint onParent = control->pos();
    const bool hidden =
        control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
    control->setParent(this);
    control->move(onParent - pos());
    control->setHidden(hidden);
}

void SSFrame::focusNextControl() {
    for (QWidget* next = nextInFocusChain(); next && next != this;
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
            next->isVisibleTo(window())) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void SSFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        flags |= Qt::TextHideMnemonic;
    // The caption sits a little in from the corner, on the frame's top line.
    const QRect caption = title().isEmpty()
                              ? QRect()
                              : style()->itemTextRect(fontMetrics(), rect().adjusted(8, 0, 0, 0),
                                                      flags, isEnabled(), title());

    // An etched line, dark beside light, is the 3-D border whatever the style draws for a group
    // box; the caption breaks it.
    QRect frame = rect();
    if (!caption.isEmpty())
        frame.setTop(caption.center().y());
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption.adjusted(-2, 0, 2, 0)));
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    painter.restore();

    style()->drawItemText(&painter, caption, flags, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}
