// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaToken.h"

#include <QList>
#include <QString>

// Splits a selection formula into tokens; the last token is always End. A character or word
// that belongs to no token raises FormulaError at its position.
class FormulaLexer {
public:
    static QList<FormulaToken> tokenize(const QString& formula);

private:
    explicit FormulaLexer(const QString& formula);

    FormulaToken next();
    FormulaToken fieldReference();
    FormulaToken stringLiteral();
    FormulaToken word();
    FormulaToken symbol();
    FormulaToken token(FormulaToken::Kind kind, qsizetype start, const QString& text = {}) const;

    const QString& m_formula;
    qsizetype m_index = 0;
};
