// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A notice that a screen reader speaks as it appears, for what changed away from the focus: Qt
// has no announcement event, and Orca speaks a notification when it is shown. It takes no
// room and paints nothing.
class ScreenReaderNotice : public QWidget {
    Q_OBJECT

public:
    explicit ScreenReaderNotice(QWidget* parent);

    // Shows the text as a fresh notice; nothing happens without a screen reader.
    void announce(const QString& text);
};
