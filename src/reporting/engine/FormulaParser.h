#pragma once

#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <memory>

// Parses a selection formula into a tree of nodes and checks it: every field exists, the two
// sides of a comparison are of one type, and whatever stands as a condition is Yes/No.
//
//   condition  := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | comparison
//   comparison := operand [ ( = | <> | < | <= | > | >= ) operand ]
//   operand    := {Table.Field} | 'text' | True | False | ( condition )
class FormulaParser {
public:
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
    NodePointer field(const FormulaToken& token) const;

    const FormulaToken& peek() const { return m_tokens.at(m_index); }
    FormulaToken take() { return m_tokens.at(m_index++); }
    static void requireCondition(const FormulaNode& node);
    static NodePointer joined(FormulaNode::Kind kind, int position, NodePointer left,
                              NodePointer right);

    QString m_table;
    QList<FormulaField> m_fields;
    QList<FormulaToken> m_tokens;
    qsizetype m_index = 0;
};
