// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextMatch.h"

#include "ToolFailure.h"

#include <string_view>

// Folds the pattern once and each text as it is asked about, then searches the folded bytes.
TextMatch::TextMatch(const QString& pattern) {
    m_fold.fold(pattern.toUtf8(), m_pattern);
    // An empty pattern would be found in every text.
    if (pattern.trimmed().isEmpty() || m_pattern.empty())
        throw ToolFailure(ToolFailure::Usage, QStringLiteral("search needs a text to look for."));
}

bool TextMatch::foundIn(QByteArrayView utf8) {
    m_fold.fold(utf8, m_text);
    return std::string_view(m_text).find(m_pattern) != std::string_view::npos;
}
