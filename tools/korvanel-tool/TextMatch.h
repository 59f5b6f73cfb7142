// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

struct UCollator;
struct UStringSearch;

// Whether a text holds another as a reader sees it: ICU's collation at primary strength in the
// user's locale, so letter case and accents are ignored and "bjork" is found in "Björk".
class TextMatch {
public:
    // Raises ToolFailure for an empty pattern.
    explicit TextMatch(const QString& pattern);
    ~TextMatch();
    TextMatch(const TextMatch&) = delete;
    TextMatch& operator=(const TextMatch&) = delete;

    bool foundIn(QByteArrayView utf8);

private:
    QString m_pattern;
    QString m_text;
    UCollator* m_collator = nullptr;
    UStringSearch* m_search = nullptr;
};
