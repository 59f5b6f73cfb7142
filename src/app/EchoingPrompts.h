// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"

// Prompts that also write each stop message to standard error: started from the desktop's
// menu the program has no terminal, started from a shell the reason stays in the scrollback.
class EchoingPrompts : public Prompts {
public:
    explicit EchoingPrompts(Prompts& shown);

    Answer messageBox(const QString& text, const QString& title, Style style) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;

private:
    Prompts& m_shown;
};
