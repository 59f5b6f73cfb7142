// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextFold.h"

#include <QByteArrayView>
#include <QString>
#include <string>

// Whether a text holds another as a reader sees it: both folded (TextFold), so letter case and
// accents are ignored and "bjork" is found in "Björk".
class TextMatch {
public:
    // Raises ToolFailure for a blank pattern or one that folds to nothing (marks alone).
    explicit TextMatch(const QString& pattern);

    bool foundIn(QByteArrayView utf8);

private:
    TextFold m_fold;
    std::string m_pattern;
    std::string m_text;
};
