// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/Formula.h"

#include "platform/database/Selection.h"
#include "platform/database/TextOrder.h"
#include "reporting/engine/FormulaParser.h"

#include <optional>

namespace {

// Three-valued logic as in SQL: a comparison with an empty field is neither true nor false.
enum class Truth { False, True, Unknown };

// Decides for one record whether a parsed selection formula keeps it. The Formula constructor
// turns the text into a node tree, and selects() walks that tree with an Evaluator made for one
// list of values. Conditions yield a Truth, whose Unknown travels up through AND, OR and NOT and
// counts as not selected only at the top. Text operands are fetched as optional UTF-8 and compared
// by one order, while Yes/No operands are evaluated as conditions themselves.
Truth truthOf(bool value) {
    return value ? Truth::True : Truth::False;
}

class Evaluator {
public:
    // Keeps a reference to the list, so an Evaluator must not outlive it; selects() uses one only
    // within a single expression.
    explicit Evaluator(const QVariantList& values)
        : m_values(values) {}

    Truth condition(const FormulaNode& node) const {
        switch (node.kind) {
        case FormulaNode::Kind::And:
            return both(condition(*node.left), condition(*node.right));
        case FormulaNode::Kind::Or:
            return either(condition(*node.left), condition(*node.right));
        case FormulaNode::Kind::Not:
            return negated(condition(*node.left));
        case FormulaNode::Kind::Comparison:
            return node.left->type == FormulaNode::Type::Text ? compareTexts(node)
                                                              : compareYesNo(node);
        case FormulaNode::Kind::YesNo:
            return truthOf(node.yesNo);
        case FormulaNode::Kind::Field: {
            const QVariant& value = field(node);
            // An empty Yes/No field is Unknown, and so is its negation, so neither the field alone
            // nor NOT before it keeps the record.
            return value.isValid() ? truthOf(value.toBool()) : Truth::Unknown;
        }
        case FormulaNode::Kind::Text:
            break;
        }
        // A text has no truth value. The parser refuses one where a condition is needed, so its
        // trees do not lead here.
        return Truth::Unknown;
    }

private:
    static Truth both(Truth a, Truth b) {
        // False decides even beside Unknown, because no value of the empty field could make the
        // conjunction true.
        if (a == Truth::False || b == Truth::False)
            return Truth::False;
        return a == Truth::True && b == Truth::True ? Truth::True : Truth::Unknown;
    }

    static Truth either(Truth a, Truth b) {
        // The mirror of both(): True with Unknown is True, but False with Unknown stays Unknown.
        if (a == Truth::True || b == Truth::True)
            return Truth::True;
        return a == Truth::False && b == Truth::False ? Truth::False : Truth::Unknown;
    }

    static Truth negated(Truth a) {
        if (a == Truth::Unknown)
            return a;
        return a == Truth::True ? Truth::False : Truth::True;
    }

    const QVariant& field(const FormulaNode& node) const {
        // Static, so that the returned reference stays valid after the call. A list shorter than
        // the index reads as an empty field.
        static const QVariant missing;
        return node.fieldIndex < m_values.size() ? m_values.at(node.fieldIndex) : missing;
    }

    std::optional<QByteArray> text(const FormulaNode& node) const {
        if (node.kind == FormulaNode::Kind::Text)
            return node.utf8;
        const QVariant& value = field(node);
        if (!value.isValid())
            return std::nullopt;
        return value.toString().toUtf8();
    }

    Truth compareTexts(const FormulaNode& node) const {
        const std::optional<QByteArray> left = text(*node.left);
        const std::optional<QByteArray> right = text(*node.right);
        if (!left || !right) {
            // A field without text differs from every text the formula names.
            const bool againstText = node.left->kind == FormulaNode::Kind::Text ||
                                     node.right->kind == FormulaNode::Kind::Text;
            // With {T.F} empty, {T.F} <> 'x' is True and {T.F} = 'x' is Unknown. Between two
            // fields, one of them empty, even <> gives Unknown.
            return node.comparison == FormulaToken::Kind::NotEqual && againstText ? Truth::True
                                                                                  : Truth::Unknown;
        }
        const int order = TextOrder::compareUtf8(*left, *right);
        switch (node.comparison) {
        case FormulaToken::Kind::Equal:
            return truthOf(order == 0);
        case FormulaToken::Kind::NotEqual:
            return truthOf(order != 0);
        case FormulaToken::Kind::Less:
            return truthOf(order < 0);
        case FormulaToken::Kind::LessOrEqual:
            return truthOf(order <= 0);
        case FormulaToken::Kind::Greater:
            return truthOf(order > 0);
        case FormulaToken::Kind::GreaterOrEqual:
            return truthOf(order >= 0);
        default:
            return Truth::Unknown;
        }
    }

    Truth compareYesNo(const FormulaNode& node) const {
        const Truth left = condition(*node.left);
        const Truth right = condition(*node.right);
        if (left == Truth::Unknown || right == Truth::Unknown)
            return Truth::Unknown;
        const bool same = left == right;
        // The parser lets only = and <> through for Yes/No values, so whatever is not Equal here
        // is NotEqual.
        return truthOf(node.comparison == FormulaToken::Kind::Equal ? same : !same);
    }

    const QVariantList& m_values;
};

} // namespace

Formula::Formula(const QString& text, const QString& table, const QList<FormulaField>& fields)
    : m_text(text)
    , m_root(FormulaParser(table, fields).parse(text)) {}

Formula::~Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;

bool Formula::selects(const QVariantList& values) const {
    // The null test comes first because an empty formula has no root to dereference.
    return !m_root || Evaluator(values).condition(*m_root) == Truth::True;
}

// The same rule as the record source's texts: quotes doubled, so the value stays one text.
QString Formula::textLiteral(const QString& value) {
    return Selection::quoted(value);
}
