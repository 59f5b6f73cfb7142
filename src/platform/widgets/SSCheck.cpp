// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SSCheck.h"

// Both constructors end in CaptionedButton, the first by passing an empty caption along.
SSCheck::SSCheck(QWidget* parent)
    : SSCheck(QString(), parent) {}

SSCheck::SSCheck(const QString& caption, QWidget* parent)
    : CaptionedButton(caption, parent) {}
