// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFold.h"

#include <array>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

// Letters that Unicode does not decompose but the collation takes, at its first strength, for
// a base letter with a stroke or for two letters.
const char* baseLetters(UChar32 codePoint) {
    switch (codePoint) {
    case U'ø':
        return "o";
    case U'ł':
        return "l";
    case U'đ':
    case U'ð':
        return "d";
    case U'ħ':
        return "h";
    case U'æ':
        return "ae";
    case U'œ':
        return "oe";
    default:
        return nullptr;
    }
}

// A letter of its own in the Cyrillic alphabets, though written with a mark.
bool keepsItsMark(UChar32 codePoint) {
    return codePoint == U'й' || codePoint == U'Й';
}

void appendUtf8(std::string& text, UChar32 codePoint) {
    std::array<char, U8_MAX_LENGTH> bytes{};
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes.data(), length, codePoint);
    text.append(bytes.data(), size_t(length));
}

icu::UnicodeString withoutMarks(const icu::UnicodeString& text) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 part = text.char32At(i);
        i += U16_LENGTH(part);
        if (u_charType(part) != U_NON_SPACING_MARK)
            kept.append(part);
    }
    return kept;
}

// Decomposed and without its marks, then case folded with the compatibility forms (ligatures,
// full-width letters) and the default ignorables gone; the marks go first, so that a Greek
// iota written below its vowel goes as a mark and does not fold to a letter. Where ICU cannot,
// the code point stays as it is.
icu::UnicodeString folded(UChar32 codePoint) {
    const icu::UnicodeString text(codePoint);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* caseFold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString bare = withoutMarks(decompose->normalize(text, status));
    const icu::UnicodeString result =
        withoutMarks(decompose->normalize(caseFold->normalize(bare, status), status));
    return U_SUCCESS(status) ? result : text;
}

std::string foldedCodePoint(UChar32 codePoint) {
    std::string result;
    if (keepsItsMark(codePoint)) {
        appendUtf8(result, U'й');
        return result;
    }
    const icu::UnicodeString text = folded(codePoint);
    for (int32_t i = 0; i < text.length();) {
        const UChar32 part = text.char32At(i);
        i += U16_LENGTH(part);
        if (const char* letters = baseLetters(part))
            result += letters;
        else
            appendUtf8(result, part);
    }
    return result;
}

} // namespace

const std::string& TextFold::foldOf(char32_t codePoint) {
    const auto found = m_folds.find(codePoint);
    if (found != m_folds.end())
        return found->second;
    return m_folds.emplace(codePoint, foldedCodePoint(UChar32(codePoint))).first->second;
}

void TextFold::fold(QByteArrayView utf8, std::string& folded) {
    folded.clear();
    const char* bytes = utf8.data();
    const auto length = int32_t(utf8.size());
    for (int32_t i = 0; i < length;) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            folded += char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 codePoint = 0;
        U8_NEXT(bytes, i, length, codePoint);
        if (codePoint < 0)
            folded.append(bytes + start, size_t(i - start));
        else
            folded += foldOf(char32_t(codePoint));
    }
}
