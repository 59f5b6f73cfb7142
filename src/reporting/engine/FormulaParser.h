// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// Parses a selection formula into a tree of nodes and checks it: every field exists, the two
// sides of a comparison are of one type, and whatever stands as a condition is Yes/No.
//
//   condition  := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | comparison
//   comparison := operand [ ( = | <> | < | <= | > | >= ) operand ]
//   operand    := {Table.Field} | 'text' | True | False | ( condition )
//
// Parentheses and NOT nest at most MaxNesting deep, and a run of ANDs or ORs becomes a balanced
// tree, so that neither the parser nor the evaluation runs out of stack on a long formula.
class FormulaParser {
public:
    static constexpr int MaxNesting = 100;

    FormulaParser(const QString& table, const QList<FormulaField>& fields);

    // Null for a formula that is empty or blank, which selects every record.
    std::unique_ptr<FormulaNode> parse(const QString& formula);

private:
    using NodePointer = std::unique_ptr<FormulaNode>;

    NodePointer condition();
    NodePointer conjunction();
    NodePointer negation();
    NodePointer comparison();
    NodePointer operand();
    NodePointer chain(FormulaToken::Kind op, FormulaNode::Kind kind,
                      NodePointer (FormulaParser::*part)());
    void enter(const FormulaToken& token);
    NodePointer field(const FormulaToken& token) const;

    const FormulaToken& peek() const { return m_tokens.at(m_index); }
    FormulaToken take() { return m_tokens.at(m_index++); }
    static void requireCondition(const FormulaNode& node);
    static NodePointer balanced(FormulaNode::Kind kind, std::vector<NodePointer>& parts,
                                const std::vector<int>& positions, size_t first, size_t last);
    static NodePointer joined(FormulaNode::Kind kind, int position, NodePointer left,
                              NodePointer right);

    QString m_table;
    QList<FormulaField> m_fields;
    QList<FormulaToken> m_tokens;
    qsizetype m_index = 0;
    int m_nesting = 0;
};
