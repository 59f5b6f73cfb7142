// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

// A captioned 3-D border. The window places the controls it surrounds beside it, in the
// window's own coordinates, and may then hand them to the frame as its members, so that
// assistive technology reads them as one group named by the caption. An "&" in the caption
// marks the access key, which moves the focus to the control that follows the frame in the tab
// order.
class SSFrame : public QGroupBox {
    Q_OBJECT

public:
    explicit SSFrame(QWidget* parent = nullptr);
    explicit SSFrame(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    // Makes a control placed beside the frame one of its children, where it stays on the same
    // pixels. The frame must lie behind it and surround it.
    void addMember(QWidget* control);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void focusNextControl();
};
