// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Message boxes and the input box. Everything the program asks or tells the user in a box goes
// through this interface, so that tests can script the answers and check what was shown.
class Prompts {
public:
    // Message-box style numbers: buttons plus icon, as the program gives them.
    enum Style {
        OkOnly = 0,
        OkStop = 16,           // OK, stop icon
        OkCancelQuestion = 33, // OK (default) and Cancel, question icon
        YesNoQuestion = 36,    // Yes and No, question icon
        OkExclamation = 48,    // OK, exclamation icon
        OkInformation = 64,    // OK, information icon
    };

    // The button the user pressed.
    enum Answer {
        Ok = 1,
        Cancel = 2,
        Yes = 6,
        No = 7,
    };

    // The title given to a box shown without one of its own.
    static inline const QString ApplicationTitle = QStringLiteral("KORVANEL");

    virtual ~Prompts() = default;

    // Shows a modal message box; an empty title shows ApplicationTitle.
    virtual Answer messageBox(const QString& text, const QString& title, Style style) = 0;

    // Shows a modal input box; a cancelled box answers the empty text.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
};
