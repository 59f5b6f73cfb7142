/*
 * Takes a record-source text apart into table, condition and order columns, and rewrites the
 * condition for paging. tokenize cuts the text into tokens that carry offsets; RecordSource::parse
 * walks them through TokenCursor, which skips blanks and comments, and cuts the condition out of
 * the text by those offsets, so its spelling survives. throughSortKeys works on an already parsed
 * source: it tokenizes the condition again and returns a changed copy. Both derive the plus-marked
 * condition last, from the final condition and order columns, so the two must be updated together.
 * A text that does not fit the form raises DatabaseError through unsupported.
 */
#include "platform/database/RecordSource.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"

#include <QList>

namespace {

// Start and length are offsets into the tokenized text, so a rewrite can copy the original
// spelling. A String leaves value empty, and its content is cut from the text by these offsets; a
// Number keeps its characters in value.
struct Token {
    enum Kind { Space, Word, QuotedName, String, Number, Symbol } kind;
    qsizetype start;
    qsizetype length;
    QString value; // the name for Word and QuotedName, the character for Symbol
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// Being noreturn, it lets quotedEnd finish on this call without a return value.
[[noreturn]] void unsupported(const QString& text, const QString& why) {
    throw DatabaseError(
        QStringLiteral("The record selection \"%1\" cannot be used: %2.").arg(text, why));
}

// The end of a quoted run that starts at i with the character open and ends with close;
// a doubled close character stands for itself.
qsizetype quotedEnd(const QString& text, qsizetype i, QChar close) {
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        if (text.at(j) != close)
            continue;
        // In 'it''s' the quote at offset 3 is followed by another, so both are skipped and the
        // quote at 6 ends the run: the answer is 7, one past it. A bracketed name has no doubling,
        // so its first ] closes it.
        if (j + 1 < text.size() && text.at(j + 1) == close && close != u']') {
            ++j;
            continue;
        }
        return j + 1;
    }
    unsupported(text, QStringLiteral("a quoted text is not closed"));
}

// The caller has seen both characters of the opening mark at i, so reading i + 1 stays inside the
// text. A line comment on the last line ends with the text.
qsizetype commentEnd(const QString& text, qsizetype i) {
    if (text.at(i + 1) == u'-') {
        const qsizetype eol = text.indexOf(u'\n', i);
        return eol < 0 ? text.size() : eol + 1;
    }
    const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
    if (close < 0)
        unsupported(text, QStringLiteral("a comment is not closed"));
    return close + 2;
}

// Expects the raw name with both its quotes, as quotedEnd delimits it: "a""b" gives a"b, while the
// inside of [a b] is taken unchanged.
QString unquoteName(const QString& raw) {
    const QChar open = raw.front();
    const QChar close = open == u'[' ? QChar(u']') : open;
    QString inner = raw.mid(1, raw.size() - 2);
    if (open != u'[')
        inner.replace(QString(2, close), QString(close));
    return inner;
}

// The tokens cover the text without gaps, blanks and comments included as Space, so joining their
// pieces gives the text back. Operators come out one character at a time: a<=5 gives a Word, the
// Symbols < and =, and a Number.
QList<Token> tokenize(const QString& text) {
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // At the last character a null QChar stands for the next one, so the tests for a comment
        // start fail without reading past the end.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        Token token{Token::Symbol, i, 1, QString(c)};
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < text.size() && text.at(j).isSpace())
                ++j;
            token = {Token::Space, i, j - i, {}};
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            token = {Token::Space, i, commentEnd(text, i) - i, {}};
        } else if (c == u'\'') {
            token = {Token::String, i, quotedEnd(text, i, c) - i, {}};
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const qsizetype end = quotedEnd(text, i, c == u'[' ? QChar(u']') : c);
            token = {Token::QuotedName, i, end - i, unquoteName(text.mid(i, end - i))};
        } else if (isWordChar(c)) {
            qsizetype j = i;
            // A dot joins the run only when the run began with a digit: 1.5 is one Number, but
            // Table.Field is three tokens, which the column chains rely on.
            while (j < text.size() &&
                   (isWordChar(text.at(j)) || (c.isDigit() && text.at(j) == u'.')))
                ++j;
            const Token::Kind kind = c.isDigit() ? Token::Number : Token::Word;
            token = {kind, i, j - i, text.mid(i, j - i)};
        }
        tokens << token;
        i += token.length;
    }
    return tokens;
}

bool isName(const Token& t) {
    return t.kind == Token::Word || t.kind == Token::QuotedName;
}

// Only an unquoted Word can be a keyword, so a field written as [Order] or "Order" stays a name.
bool isKeyword(const Token& t, const char* word) {
    return t.kind == Token::Word && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, char16_t symbol) {
    return t.kind == Token::Symbol && t.value == QChar(symbol);
}

// Walks the significant tokens of the text, skipping blanks and comments.
class TokenCursor {
public:
    TokenCursor(const QString& text, const QList<Token>& tokens)
        : m_text(text) {
        // The cursor's index counts only the tokens kept here, so it does not fit the full token
        // list; the offsets inside each token still fit the text.
        for (const Token& t : tokens) {
            if (t.kind != Token::Space)
                m_tokens << t;
        }
    }

    // One closing semicolon counts as the end, but not two: after the name in t;; the cursor is
    // still before the end, and parse refuses the text. The size test comes first, so last() is
    // not reached on an empty list.
    bool atEnd() const {
        return m_index >= m_tokens.size() ||
               (m_index == m_tokens.size() - 1 && isSymbol(m_tokens.last(), u';'));
    }
    // Past the last token it answers an empty Space token, which matches no name, keyword or
    // symbol, so callers can test what follows without checking the bounds.
    const Token& peek(qsizetype ahead = 0) const {
        static const Token none{Token::Space, 0, 0, {}};
        return m_index + ahead < m_tokens.size() ? m_tokens.at(m_index + ahead) : none;
    }
    // The reference stays valid after the step, because the token list does not change once the
    // cursor is built.
    const Token& take() {
        const Token& t = peek();
        m_index = qMin(m_index + 1, m_tokens.size());
        return t;
    }
    void expectKeyword(const char* word) {
        if (!isKeyword(peek(), word))
            unsupported(m_text, QStringLiteral("%1 expected").arg(QLatin1String(word)));
        ++m_index;
    }
    QString takeName(const QString& what) {
        if (!isName(peek()))
            unsupported(m_text, QStringLiteral("%1 expected").arg(what));
        return take().value;
    }
    // A column, possibly qualified by its table; answers the column's own name.
    QString takeColumn() {
        QString name = takeName(QStringLiteral("a field name"));
        // Each further name replaces the one before, so a.b.Title answers Title.
        while (isSymbol(peek(), u'.')) {
            ++m_index;
            name = takeName(QStringLiteral("a field name"));
        }
        return name;
    }
    qsizetype index() const { return m_index; }
    const QList<Token>& tokens() const { return m_tokens; }

private:
    QString m_text;
    QList<Token> m_tokens;
    qsizetype m_index = 0;
};

// The condition between the offsets begin and end, rebuilt from its tokens with blanks
// kept, each order column preceded by a unary plus.
QString markOrderColumns(const QString& text, const QList<Token>& all, qsizetype begin,
                         qsizetype end, const QStringList& orderColumns) {
    QString rewritten;
    bool afterDot = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Token& t = all.at(i);
        // With begin equal to end, as for a source without a condition, every token is passed over
        // and the result is empty.
        if (t.start < begin || t.start >= end)
            continue;
        // The plus belongs before the whole chain, while the name that decides is its last: with
        // the order column Name, Songs.Name >= 'M' becomes +Songs.Name >= 'M'. afterDot keeps the
        // later names of the chain from getting a plus of their own.
        if (isName(t) && !afterDot) {
            qsizetype last = i; // the last name of a chain such as Table.Field
            while (last + 2 < all.size() && isSymbol(all.at(last + 1), u'.') &&
                   isName(all.at(last + 2)))
                last += 2;
            if (orderColumns.contains(all.at(last).value, Qt::CaseInsensitive))
                rewritten += u'+';
        }
        afterDot = isSymbol(t, u'.');
        rewritten += text.mid(t.start, t.length);
    }
    return rewritten;
}

// The position must be that of an existing token; parse makes sure by testing atEnd first.
bool isOrderBy(const TokenCursor& cursor, qsizetype at) {
    return isKeyword(cursor.tokens().at(at), "ORDER") && at + 1 < cursor.tokens().size() &&
           isKeyword(cursor.tokens().at(at + 1), "BY");
}

// The indexes of the tokens that are neither blank nor comment.
QList<qsizetype> significant(const QList<Token>& all) {
    // Answers positions in the full list rather than the tokens, so comparisonAt can tell whether
    // two tokens touch or have a blank between them.
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).kind != Token::Space)
            indexes << i;
    }
    return indexes;
}

QString unquoteString(const QString& raw) {
    return raw.mid(1, raw.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Where a comparison may start or end without an operator that binds tighter taking the
// field or the text away from it.
bool isConditionEdge(const QList<Token>& all, const QList<qsizetype>& order, qsizetype at) {
    // Both ends of the condition count as edges. In Name = 'M' COLLATE NOCASE the word after the
    // text is no edge, so conditionThroughKeys leaves that comparison alone.
    if (at < 0 || at >= order.size())
        return true;
    const Token& t = all.at(order.at(at));
    return isSymbol(t, u'(') || isSymbol(t, u')') || isSymbol(t, u';') || isKeyword(t, "AND") ||
           isKeyword(t, "OR") || isKeyword(t, "NOT");
}

// A comparison operator written from position at of the significant tokens, all its
// characters side by side; its length in tokens, 0 when there is none.
qsizetype comparisonAt(const QList<Token>& all, const QList<qsizetype>& order, qsizetype at) {
    QString op;
    qsizetype length = 0;
    while (at + length < order.size() && length < 2) {
        const qsizetype index = order.at(at + length);
        const Token& t = all.at(index);
        if (t.kind != Token::Symbol || !QStringLiteral("<>=!").contains(t.value))
            break;
        // Neighbouring positions in the full list mean that nothing stands between the characters.
        // In < = the blank breaks the run, so only < is counted, and the = found where the text
        // should be keeps the caller from rewriting.
        if (length > 0 && order.at(at + length - 1) != index - 1)
            break;
        op += t.value;
        ++length;
    }
    static const QStringList comparisons{
        QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
        QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    // A pair outside the list, such as =<, gives 0 and is not cut down to its first character.
    return comparisons.contains(op) ? length : 0;
}

// Hex digits contain no quote, so the literal needs no escaping: the bytes 4D 00 give X'4d00'.
QString blobLiteral(const QByteArray& bytes) {
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// The condition with each comparison of a keyed field against a text rewritten as a
// comparison of the field's key against the text's key.
QString conditionThroughKeys(const QString& where, const SortKeyShape& keys) {
    const QList<Token> all = tokenize(where);
    const QList<qsizetype> order = significant(all);
    QString rewritten;
    // The offset in the condition up to which the result is complete. Text between two
    // replacements is copied from there unchanged, so qualifiers, operators, blanks and comments
    // survive.
    qsizetype copiedUpTo = 0;
    for (qsizetype at = 0; at < order.size(); ++at) {
        // A comparison is tried from the first name of a chain: the later ones follow a dot, which
        // is no edge. In 'M' <= Name the field follows an operator, so it keeps comparing its
        // text.
        if (!isName(all.at(order.at(at))) || !isConditionEdge(all, order, at - 1))
            continue;
        qsizetype last = at; // the field's own name in a chain such as Table.Field
        while (last + 2 < order.size() && isSymbol(all.at(order.at(last + 1)), u'.') &&
               isName(all.at(order.at(last + 2))))
            last += 2;
        const QString key = keys.keyOf(all.at(order.at(last)).value);
        const qsizetype opLength = comparisonAt(all, order, last + 1);
        const qsizetype text = last + 1 + opLength;
        // The order of the tests matters: the size is checked before the token at that position is
        // read.
        if (key.isEmpty() || opLength == 0 || text >= order.size() ||
            all.at(order.at(text)).kind != Token::String || !isConditionEdge(all, order, text + 1))
            continue;
        const Token& field = all.at(order.at(last));
        const Token& literal = all.at(order.at(text));
        // A NULL text has a NULL key, so the comparison stays unknown for it, as with the text.
        rewritten +=
            where.mid(copiedUpTo, field.start - copiedUpTo) + SqlStatement::quotedName(key) +
            where.mid(field.start + field.length, literal.start - field.start - field.length) +
            blobLiteral(
                TextOrder::sortKey(unquoteString(where.mid(literal.start, literal.length))));
        copiedUpTo = literal.start + literal.length;
        // Goes on behind the text just replaced; the loop's own step moves to the token after it.
        at = text;
    }
    return rewritten + where.mid(copiedUpTo);
}

} // namespace

RecordSource RecordSource::parse(const QString& text) {
    RecordSource source;
    const QList<Token> all = tokenize(text);
    TokenCursor cursor(text, all);
    // A quoted [Select] is a table name here, since only the bare word starts a query. An empty
    // text fails this test and is refused by the SELECT check below.
    if (isName(cursor.peek()) && !isKeyword(cursor.peek(), "SELECT")) {
        source.m_table = cursor.take().value;
        if (!cursor.atEnd())
            unsupported(text, QStringLiteral("a table name or a SELECT text is expected"));
        return source;
    }
    cursor.expectKeyword("SELECT");
    if (!isSymbol(cursor.take(), u'*'))
        unsupported(text, QStringLiteral("only SELECT * is supported"));
    cursor.expectKeyword("FROM");
    source.m_table = cursor.takeName(QStringLiteral("a table name"));

    qsizetype whereBegin = 0;
    qsizetype whereEnd = 0;
    if (isKeyword(cursor.peek(), "WHERE")) {
        cursor.take();
        const qsizetype first = cursor.index();
        int depth = 0;
        // An ORDER BY inside parentheses, as in a subquery, belongs to the condition; only one at
        // depth 0 ends it. Parentheses inside a text do not count, as a text is a single token.
        while (!cursor.atEnd() && !(depth == 0 && isOrderBy(cursor, cursor.index()))) {
            const Token& t = cursor.take();
            depth += isSymbol(t, u'(') ? 1 : isSymbol(t, u')') ? -1 : 0;
        }
        if (cursor.index() == first)
            unsupported(text, QStringLiteral("the WHERE condition is empty"));
        const Token& begin = cursor.tokens().at(first);
        // The cut ends with the last significant token, so blanks, comments and a semicolon after
        // the condition are left out, while those between its tokens stay.
        const Token& end = cursor.tokens().at(cursor.index() - 1);
        whereBegin = begin.start;
        whereEnd = end.start + end.length;
        source.m_where = text.mid(whereBegin, whereEnd - whereBegin);
    }
    if (isKeyword(cursor.peek(), "ORDER")) {
        cursor.take();
        cursor.expectKeyword("BY");
        for (;;) {
            source.m_orderColumns << cursor.takeColumn();
            if (isKeyword(cursor.peek(), "DESC"))
                unsupported(text, QStringLiteral("descending order is not supported"));
            // ASC is the default direction, so it is accepted and not recorded.
            if (isKeyword(cursor.peek(), "ASC"))
                cursor.take();
            if (!isSymbol(cursor.peek(), u','))
                break;
            cursor.take();
        }
    }
    // Catches whatever follows the parts understood, such as a LIMIT after the ORDER BY.
    if (!cursor.atEnd())
        unsupported(text, QStringLiteral("\"%1\" is not understood here")
                              .arg(text.mid(cursor.peek().start, cursor.peek().length)));

    // Takes the full token list, because the offsets refer to the whole text, and runs last,
    // because the order columns come after the condition.
    source.m_whereWithoutIndexUse =
        markOrderColumns(text, all, whereBegin, whereEnd, source.m_orderColumns);
    return source;
}

RecordSource RecordSource::throughSortKeys(const SortKeyShape& keys) const {
    RecordSource mapped = *this;
    if (!m_where.isEmpty())
        mapped.m_where = conditionThroughKeys(m_where, keys);
    // Columns are replaced in place, so their sequence is kept, and one without a key stays as it
    // is.
    for (QString& column : mapped.m_orderColumns) {
        const QString key = keys.keyOf(column);
        if (!key.isEmpty())
            column = key;
    }
    // The old marks fit neither the new condition nor the new columns. The key names now stand
    // among the order columns, so a comparison rewritten to "K" gets its plus as +"K".
    mapped.m_whereWithoutIndexUse = markOrderColumns(mapped.m_where, tokenize(mapped.m_where), 0,
                                                     mapped.m_where.size(), mapped.m_orderColumns);
    return mapped;
}
