// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextMatch.h"

#include "ToolFailure.h"

#include <QLocale>
#include <unicode/ucol.h>
#include <unicode/usearch.h>

namespace {

const UChar* chars(const QString& text) {
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

TextMatch::TextMatch(const QString& pattern)
    : m_pattern(pattern)
    , m_text(QStringLiteral(" ")) {
    if (pattern.trimmed().isEmpty())
        throw ToolFailure(ToolFailure::Usage, QStringLiteral("search needs a text to look for."));
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(QLocale::system().name().toLatin1().constData(), &status);
    if (U_SUCCESS(status))
        ucol_setStrength(m_collator, UCOL_PRIMARY);
    // ICU searches no empty text, so the search opens on a blank.
    if (U_SUCCESS(status))
        m_search =
            usearch_openFromCollator(chars(m_pattern), int32_t(m_pattern.size()), chars(m_text),
                                     int32_t(m_text.size()), m_collator, nullptr, &status);
    if (U_FAILURE(status))
        throw ToolFailure(ToolFailure::Failed, QStringLiteral("The search could not start: %1.")
                                                   .arg(QString::fromLatin1(u_errorName(status))));
}

TextMatch::~TextMatch() {
    usearch_close(m_search);
    ucol_close(m_collator);
}

bool TextMatch::foundIn(QByteArrayView utf8) {
    if (utf8.isEmpty())
        return false;
    m_text = QString::fromUtf8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    usearch_setText(m_search, chars(m_text), int32_t(m_text.size()), &status);
    const int32_t at = usearch_first(m_search, &status);
    return U_SUCCESS(status) && at != USEARCH_DONE;
}
