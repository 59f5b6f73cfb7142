// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaToken.h"

#include <QByteArray>
#include <memory>

// A node of a parsed selection formula. Every node has a type: text, or Yes/No for fields of
// that kind, True and False, and every condition.
struct FormulaNode {
    enum class Kind { Field, Text, YesNo, Comparison, And, Or, Not };
    enum class Type { Text, YesNo };

    Kind kind = Kind::YesNo;
    Type type = Type::YesNo;
    int position = 1;

    int fieldIndex = -1;                                       // Field
    QByteArray utf8;                                           // Text, in the collation's form
    bool yesNo = false;                                        // YesNo
    FormulaToken::Kind comparison = FormulaToken::Kind::Equal; // Comparison
    std::unique_ptr<FormulaNode> left;                         // Comparison, And, Or, Not
    std::unique_ptr<FormulaNode> right;                        // Comparison, And, Or
};
