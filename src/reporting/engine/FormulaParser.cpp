#include "reporting/engine/FormulaParser.h"

#include "reporting/engine/FormulaError.h"
#include "reporting/engine/FormulaLexer.h"

namespace {

using Kind = FormulaToken::Kind;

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
    if (peek().kind == Kind::End)
        return nullptr;
    NodePointer root = condition();
    if (peek().kind != Kind::End)
        throw FormulaError(peek().position,
                           QStringLiteral("%1 cannot follow a complete condition; join conditions "
                                          "with AND or OR")
                               .arg(described(peek())));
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

FormulaParser::NodePointer FormulaParser::condition() {
    NodePointer node = conjunction();
    while (peek().kind == Kind::Or) {
        const FormulaToken op = take();
        node = joined(FormulaNode::Kind::Or, op.position, std::move(node), conjunction());
    }
    return node;
}

FormulaParser::NodePointer FormulaParser::conjunction() {
    NodePointer node = negation();
    while (peek().kind == Kind::And) {
        const FormulaToken op = take();
        node = joined(FormulaNode::Kind::And, op.position, std::move(node), negation());
    }
    return node;
}

FormulaParser::NodePointer FormulaParser::negation() {
    if (peek().kind != Kind::Not)
        return comparison();
    const FormulaToken op = take();
    return joined(FormulaNode::Kind::Not, op.position, negation(), nullptr);
}

FormulaParser::NodePointer FormulaParser::comparison() {
    NodePointer left = operand();
    if (!isComparison(peek().kind))
        return left;
    const FormulaToken op = take();
    NodePointer right = operand();
    if (left->type != right->type)
        throw FormulaError(op.position, QStringLiteral("%1 cannot be compared with %2")
                                            .arg(typeName(left->type), typeName(right->type)));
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
        node->yesNo = token.kind == Kind::True;
        return node;
    }
    case Kind::OpenParenthesis: {
        NodePointer inner = condition();
        if (peek().kind != Kind::CloseParenthesis)
            throw FormulaError(peek().position,
                               QStringLiteral("expected ) to close the ( at position %1, found %2")
                                   .arg(token.position)
                                   .arg(described(peek())));
        take();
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
        node->fieldIndex = int(i);
        return node;
    }
    throw FormulaError(token.position, QStringLiteral("unknown field {%1}").arg(token.text));
}
