// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/CaptionedButton.h"

#include <QCheckBox>

// A 3-D check box with a caption colour and a tab stop.
class SSCheck : public CaptionedButton<QCheckBox> {
    Q_OBJECT

public:
    explicit SSCheck(QWidget* parent = nullptr);
    explicit SSCheck(const QString& caption, QWidget* parent = nullptr);
};
