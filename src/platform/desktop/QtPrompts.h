// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"

// The prompts the user sees: Qt's message box and input box, parented to the active window.
class QtPrompts : public Prompts {
public:
    Answer messageBox(const QString& text, const QString& title, Style style) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
};
