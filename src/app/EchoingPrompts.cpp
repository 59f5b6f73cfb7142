// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EchoingPrompts.h"

#include <cstdio>

// Both prompts are forwarded to the wrapped object, which must outlive this one, and its answer
// comes back unchanged.
EchoingPrompts::EchoingPrompts(Prompts& shown)
    : m_shown(shown) {}

Prompts::Answer EchoingPrompts::messageBox(const QString& text, const QString& title, Style style) {
    if (style == OkStop) {
        // Line breaks become spaces in a copy, so the box below still gets the text with its
        // breaks.
        std::fprintf(stderr, "korvanel: %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
        std::fflush(stderr);
    }
    return m_shown.messageBox(text, title, style);
}

QString EchoingPrompts::inputBox(const QString& prompt, const QString& title,
                                 const QString& defaultText) {
    return m_shown.inputBox(prompt, title, defaultText);
}
