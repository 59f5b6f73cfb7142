// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/FormulaLexer.h"

#include "reporting/engine/FormulaError.h"

namespace {

using Kind = FormulaToken::Kind;

// Cuts a formula into tokens from left to right. tokenize() calls next() until it returns End;
// next() skips spaces and picks a reader by the first character. A reader starts at m_index and
// either moves it past what it has read, which brings the loop to its end, or throws. Indexes
// count from 0 inside the lexer, but tokens and errors carry positions from 1, so index 0 is
// reported as position 1.
int positionOf(qsizetype index) {
    return int(index) + 1;
}

// Digits belong to words, so an unquoted 12 is read whole and refused by word(), not character by
// character in symbol().
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QList<FormulaToken> FormulaLexer::tokenize(const QString& formula) {
    // The lexer only refers to the formula, which outlives this local object.
    FormulaLexer lexer(formula);
    QList<FormulaToken> tokens;
    do
        tokens << lexer.next();
    while (tokens.last().kind != Kind::End);
    return tokens;
}

FormulaLexer::FormulaLexer(const QString& formula)
    : m_formula(formula) {}

FormulaToken FormulaLexer::token(Kind kind, qsizetype start, const QString& text) const {
    return {kind, text, positionOf(start)};
}

FormulaToken FormulaLexer::next() {
    while (m_index < m_formula.size() && m_formula.at(m_index).isSpace())
        ++m_index;
    // End stands one past the last character: position 6 for a formula of 5 characters.
    if (m_index == m_formula.size())
        return token(Kind::End, m_index);
    const QChar c = m_formula.at(m_index);
    if (c == u'{')
        return fieldReference();
    if (c == u'\'')
        return stringLiteral();
    if (isWordCharacter(c))
        return word();
    return symbol();
}

FormulaToken FormulaLexer::fieldReference() {
    const qsizetype start = m_index;
    const qsizetype close = m_formula.indexOf(u'}', start + 1);
    const qsizetype nextOpen = m_formula.indexOf(u'{', start + 1);
    // An opening brace before the next closing one means this reference was never closed. In {A.B
    // = {C.D} the error therefore points at the first brace.
    if (close < 0 || (nextOpen >= 0 && nextOpen < close))
        throw FormulaError(positionOf(start),
                           QStringLiteral("the field reference has no closing }"));
    const QString inside = m_formula.mid(start + 1, close - start - 1);
    const qsizetype dot = inside.indexOf(u'.');
    // Exactly one dot with something on both sides is required, so {.F}, {T.} and {T.F.G} are
    // refused. The parser splits the name at that dot without checking again.
    if (dot <= 0 || dot == inside.size() - 1 || inside.indexOf(u'.', dot + 1) >= 0)
        throw FormulaError(
            positionOf(start),
            QStringLiteral("a field is written as {Table.Field}, not {%1}").arg(inside));
    m_index = close + 1;
    return token(Kind::Field, start, inside);
}

FormulaToken FormulaLexer::stringLiteral() {
    const qsizetype start = m_index;
    QString text;
    for (qsizetype i = start + 1; i < m_formula.size(); ++i) {
        if (m_formula.at(i) != u'\'') {
            text += m_formula.at(i);
            continue;
        }
        // Two apostrophes in a row stand for one inside the text and do not end it: 'a''b' gives
        // a'b. The extra step of i skips the second one.
        if (i + 1 < m_formula.size() && m_formula.at(i + 1) == u'\'') {
            text += u'\'';
            ++i;
            continue;
        }
        m_index = i + 1;
        return token(Kind::String, start, text);
    }
    throw FormulaError(positionOf(start),
                       QStringLiteral("the text that starts here has no closing apostrophe"));
}

FormulaToken FormulaLexer::word() {
    const qsizetype start = m_index;
    while (m_index < m_formula.size() && isWordCharacter(m_formula.at(m_index)))
        ++m_index;
    const QString text = m_formula.mid(start, m_index - start);
    static const std::pair<const char*, Kind> keywords[] = {
        {"AND", Kind::And},   {"OR", Kind::Or},       {"NOT", Kind::Not},
        {"TRUE", Kind::True}, {"FALSE", Kind::False},
    };
    for (const auto& [keyword, kind] : keywords) {
        // Keywords match in any letter case, while the token keeps the spelling of the formula for
        // use in messages.
        if (text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return token(kind, start, text);
    }
    throw FormulaError(positionOf(start),
                       QStringLiteral("\"%1\" is not a word of the formula language; texts are "
                                      "written between apostrophes")
                           .arg(text));
}

FormulaToken FormulaLexer::symbol() {
    const qsizetype start = m_index;
    const QChar c = m_formula.at(m_index);
    // A null character when nothing follows; it equals no second half, so a final < is read as
    // Less.
    const QChar following = m_index + 1 < m_formula.size() ? m_formula.at(m_index + 1) : QChar();
    auto take = [&](Kind kind, int length) {
        m_index += length;
        return token(kind, start, m_formula.mid(start, length));
    };
    switch (c.unicode()) {
    case u'=':
        return take(Kind::Equal, 1);
    case u'<':
        // The two-character operators are tried first; otherwise <> would come out as Less and
        // then Greater.
        if (following == u'>')
            return take(Kind::NotEqual, 2);
        if (following == u'=')
            return take(Kind::LessOrEqual, 2);
        return take(Kind::Less, 1);
    case u'>':
        if (following == u'=')
            return take(Kind::GreaterOrEqual, 2);
        return take(Kind::Greater, 1);
    case u'(':
        return take(Kind::OpenParenthesis, 1);
    case u')':
        return take(Kind::CloseParenthesis, 1);
    default:
        throw FormulaError(positionOf(start), QStringLiteral("unexpected character \"%1\"").arg(c));
    }
}
