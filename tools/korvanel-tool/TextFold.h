// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <string>
#include <unordered_map>

// Texts as a search compares them: letter case and accents folded away ("Björk", "BJÖRK" and
// "bjork" all fold to "bjork"), the same in every locale. Each code point folds on its own, so
// its fold is worked out once through ICU and a text then folds at the speed of copying it.
class TextFold {
public:
    // The fold of a UTF-8 text into folded, as UTF-8; bytes that are no UTF-8 stay as they are.
    void fold(QByteArrayView utf8, std::string& folded);

private:
    const std::string& foldOf(char32_t codePoint);

    std::unordered_map<char32_t, std::string> m_folds;
};
