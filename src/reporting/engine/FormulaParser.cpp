// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/FormulaParser.h"

#include "reporting/engine/FormulaError.h"
#include "reporting/engine/FormulaLexer.h"

namespace {

using Kind = FormulaToken::Kind;

// Turns the tokens of a formula into a tree of FormulaNode by recursive descent. The methods
// follow how tightly the operators bind: OR, then AND, then NOT, then comparisons, then single
// operands, where an opening parenthesis starts again at OR. They share a read position and a
// nesting count, which parse() resets for each formula. Types are checked while the tree is built,
// so a finished tree has only Yes/No nodes under AND, OR and NOT, and operands of one type in a
// comparison. Mistakes are thrown as FormulaError with their position.
QString described(const FormulaToken& token) {
    switch (token.kind) {
    case Kind::End:
        return QStringLiteral("the end of the formula");
    case Kind::Field:
        return QStringLiteral("{%1}").arg(token.text);
    case Kind::String:
        return QStringLiteral("the text '%1'").arg(token.text);
    default:
        return QStringLiteral("\"%1\"").arg(token.text);
    }
}

bool isComparison(Kind kind) {
    switch (kind) {
    case Kind::Equal:
    case Kind::NotEqual:
    case Kind::Less:
    case Kind::LessOrEqual:
    case Kind::Greater:
    case Kind::GreaterOrEqual:
        return true;
    default:
        return false;
    }
}

QString typeName(FormulaNode::Type type) {
    return type == FormulaNode::Type::Text ? QStringLiteral("a text")
                                           : QStringLiteral("a Yes/No value");
}

} // namespace

FormulaParser::FormulaParser(const QString& table, const QList<FormulaField>& fields)
    : m_table(table)
    , m_fields(fields) {}

std::unique_ptr<FormulaNode> FormulaParser::parse(const QString& formula) {
    m_tokens = FormulaLexer::tokenize(formula);
    m_index = 0;
    // An error thrown inside parentheses or after NOT leaves the count raised, so a new parse has
    // to start it from zero.
    m_nesting = 0;
    // A formula that is empty or holds only spaces has End as its first token; the null result
    // stands for no condition at all.
    if (peek().kind == Kind::End)
        return nullptr;
    NodePointer root = condition();
    // condition() stops at the first token it cannot use. After a complete comparison that may be
    // another field or a stray closing parenthesis, and without this test the rest of the formula
    // would be dropped silently.
    if (peek().kind != Kind::End)
        throw FormulaError(peek().position,
                           QStringLiteral("%1 cannot follow a complete condition; join conditions "
                                          "with AND or OR")
                               .arg(described(peek())));
    // A lone operand comes up through the levels without a type check, so a formula that is just
    // 'x' is refused here.
    requireCondition(*root);
    return root;
}

void FormulaParser::requireCondition(const FormulaNode& node) {
    if (node.type != FormulaNode::Type::YesNo)
        throw FormulaError(node.position,
                           QStringLiteral("a text is not a condition by itself; compare it with "
                                          "=, <>, <, <=, > or >="));
}

FormulaParser::NodePointer FormulaParser::joined(FormulaNode::Kind kind, int position,
                                                 NodePointer left, NodePointer right) {
    requireCondition(*left);
    // NOT passes no right side; AND and OR pass both.
    if (right)
        requireCondition(*right);
    auto node = std::make_unique<FormulaNode>();
    node->kind = kind;
    node->type = FormulaNode::Type::YesNo;
    node->position = position;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// OR is the outermost level and so binds loosest: a OR b AND c becomes a OR (b AND c).
FormulaParser::NodePointer FormulaParser::condition() {
    return chain(Kind::Or, FormulaNode::Kind::Or, &FormulaParser::conjunction);
}

FormulaParser::NodePointer FormulaParser::conjunction() {
    return chain(Kind::And, FormulaNode::Kind::And, &FormulaParser::negation);
}

// The parts are checked as they come, as a left-to-right reading finds the first mistake.
FormulaParser::NodePointer FormulaParser::chain(Kind op, FormulaNode::Kind kind,
                                                NodePointer (FormulaParser::*part)()) {
    std::vector<NodePointer> parts;
    std::vector<int> positions;
    parts.push_back((this->*part)());
    while (peek().kind == op) {
        positions.push_back(take().position);
        parts.push_back((this->*part)());
        // The first part is checked only once an operator has followed it. A single part may be a
        // text in parentheses, as in ('x') = {T.F}, which is valid because a comparison still
        // follows.
        if (parts.size() == 2)
            requireCondition(*parts.front());
        requireCondition(*parts.back());
    }
    return balanced(kind, parts, positions, 0, parts.size());
}

// AND and OR are associative in three-valued logic too, so the run may be split anywhere.
FormulaParser::NodePointer FormulaParser::balanced(FormulaNode::Kind kind,
                                                   std::vector<NodePointer>& parts,
                                                   const std::vector<int>& positions, size_t first,
                                                   size_t last) {
    // Moves the part out of the vector and leaves null behind. The two halves never overlap, so
    // each part is taken once.
    if (last - first == 1)
        return std::move(parts.at(first));
    // Halving keeps the tree shallow: 8 parts give 3 levels of joins, where a plain left-to-right
    // chain would give 7. The recursion that later walks the tree stays shallow with it.
    const size_t middle = first + (last - first) / 2;
    NodePointer left = balanced(kind, parts, positions, first, middle);
    NodePointer right = balanced(kind, parts, positions, middle, last);
    // positions holds the operator between part i and part i + 1 at index i, so the one at the
    // split is middle - 1. For four parts middle is 2, and index 1 is the operator between the
    // second and third.
    return joined(kind, positions.at(middle - 1), std::move(left), std::move(right));
}

void FormulaParser::enter(const FormulaToken& token) {
    // Stops deep nesting with an error before the recursion can use up the stack. Callers lower
    // the count again when their level is done, so it measures depth and not the number of
    // parentheses: (a) AND (b) reaches only 1.
    if (++m_nesting > MaxNesting)
        throw FormulaError(token.position,
                           QStringLiteral("parentheses and NOT nest more than %1 deep here; "
                                          "write the formula with fewer levels")
                               .arg(MaxNesting));
}

FormulaParser::NodePointer FormulaParser::negation() {
    if (peek().kind != Kind::Not)
        return comparison();
    const FormulaToken op = take();
    enter(op);
    // Calls itself for the operand, so NOT NOT a is accepted. Since comparisons bind tighter, NOT
    // a = b negates the whole comparison.
    NodePointer negated = joined(FormulaNode::Kind::Not, op.position, negation(), nullptr);
    --m_nesting;
    return negated;
}

FormulaParser::NodePointer FormulaParser::comparison() {
    NodePointer left = operand();
    // Without an operator the operand goes up unchanged, as a Yes/No field is already a condition
    // by itself.
    if (!isComparison(peek().kind))
        return left;
    const FormulaToken op = take();
    // Only one operator is taken. In a = b = c the second = is left over, and the caller refuses
    // it.
    NodePointer right = operand();
    if (left->type != right->type)
        throw FormulaError(op.position, QStringLiteral("%1 cannot be compared with %2")
                                            .arg(typeName(left->type), typeName(right->type)));
    // Yes/No values have no order, so < and its kin are refused; Formula's evaluation relies on
    // this when it tells only Equal from the rest.
    if (left->type == FormulaNode::Type::YesNo && op.kind != Kind::Equal &&
        op.kind != Kind::NotEqual)
        throw FormulaError(
            op.position,
            QStringLiteral("Yes/No values are compared only with = or <>, not %1").arg(op.text));
    auto node = std::make_unique<FormulaNode>();
    node->kind = FormulaNode::Kind::Comparison;
    node->type = FormulaNode::Type::YesNo;
    node->position = op.position;
    node->comparison = op.kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

FormulaParser::NodePointer FormulaParser::operand() {
    // The token is taken before it is known to fit. That holds for End too, but the default branch
    // then throws, so nothing reads on past the list.
    const FormulaToken token = take();
    switch (token.kind) {
    case Kind::Field:
        return field(token);
    case Kind::String: {
        auto node = std::make_unique<FormulaNode>();
        node->kind = FormulaNode::Kind::Text;
        node->type = FormulaNode::Type::Text;
        node->position = token.position;
        node->utf8 = token.text.toUtf8();
        return node;
    }
    case Kind::True:
    case Kind::False: {
        auto node = std::make_unique<FormulaNode>();
        node->kind = FormulaNode::Kind::YesNo;
        node->position = token.position;
        // The type is not set because a node starts out as YesNo.
        node->yesNo = token.kind == Kind::True;
        return node;
    }
    case Kind::OpenParenthesis: {
        enter(token);
        NodePointer inner = condition();
        if (peek().kind != Kind::CloseParenthesis)
            throw FormulaError(peek().position,
                               QStringLiteral("expected ) to close the ( at position %1, found %2")
                                   .arg(token.position)
                                   .arg(described(peek())));
        take();
        --m_nesting;
        // Parentheses get no node of their own; the grouping shows in the shape of the tree, and a
        // text inside keeps its type.
        return inner;
    }
    default:
        throw FormulaError(token.position,
                           QStringLiteral("expected a field, a text in apostrophes, True, False "
                                          "or (, found %1")
                               .arg(described(token)));
    }
}

FormulaParser::NodePointer FormulaParser::field(const FormulaToken& token) const {
    // The lexer lets a field token through only with one dot and text on both sides, so neither
    // part is empty.
    const qsizetype dot = token.text.indexOf(u'.');
    const QString table = token.text.left(dot);
    const QString name = token.text.mid(dot + 1);
    if (table.compare(m_table, Qt::CaseInsensitive) != 0)
        throw FormulaError(token.position, QStringLiteral("unknown table %1 in {%2}; the report "
                                                          "reads table %3")
                                               .arg(table, token.text, m_table));
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        auto node = std::make_unique<FormulaNode>();
        node->kind = FormulaNode::Kind::Field;
        node->type = m_fields.at(i).type == FormulaField::Type::Text ? FormulaNode::Type::Text
                                                                     : FormulaNode::Type::YesNo;
        node->position = token.position;
        // The index in m_fields is also the index in the list of values given to
        // Formula::selects(), so both must keep the same order.
        node->fieldIndex = int(i);
        return node;
    }
    throw FormulaError(token.position, QStringLiteral("unknown field {%1}").arg(token.text));
}
