// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/Prompts.h"

#include <cstdio>

// The program's boxes for a benchmark: a message goes to stderr and is answered at once, so an
// unexpected box shows in the log instead of stopping the run.
class PrintedPrompts : public Prompts {
public:
    Answer messageBox(const QString& text, const QString&, Style) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
};
