// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/FormulaSql.h"

#include "platform/database/SqlStatement.h"
#include "reporting/engine/FormulaError.h"

#include <QStringList>
#include <vector>

namespace {

// Levels the report's own conditions (the key to go on from) add above the formula's.
constexpr int ReservedDepth = 16;

// Gives an empty string for a token that is no comparison, which comparison() turns into a
// FormulaError.
QString comparisonSql(FormulaToken::Kind kind) {
    switch (kind) {
    case FormulaToken::Kind::Equal:
        return QStringLiteral("=");
    case FormulaToken::Kind::NotEqual:
        return QStringLiteral("<>");
    case FormulaToken::Kind::Less:
        return QStringLiteral("<");
    case FormulaToken::Kind::LessOrEqual:
        return QStringLiteral("<=");
    case FormulaToken::Kind::Greater:
        return QStringLiteral(">");
    case FormulaToken::Kind::GreaterOrEqual:
        return QStringLiteral(">=");
    default:
        return {};
    }
}

// Serves one translation: run() moves the collected values out. The placeholders are bare question
// marks matched by position, so each value has to be appended in the same order as its placeholder
// appears in the finished SQL.
class Translator {
public:
    Translator(const QList<FormulaField>& fields, FormulaSql::IndexUse indexUse,
               const TextOrderSql& order)
        : m_fields(fields)
        , m_indexUse(indexUse)
        , m_order(order) {}

    FormulaSql::Condition run(const FormulaNode& root) {
        int depth = 0;
        // Braced initialisers are evaluated from left to right, so expression() has filled
        // m_values and m_readsRows before they are read here. Reordering the members of Condition
        // would break this.
        FormulaSql::Condition condition{expression(root, depth), std::move(m_values), m_readsRows};
        // With a limit of 1000 and 16 levels reserved, a depth of 984 still passes and 985 is
        // refused.
        if (depth + ReservedDepth > FormulaSql::MaxDepth)
            throw FormulaError(root.position,
                               QStringLiteral("the formula nests its conditions too deeply for "
                                              "the database (about %1 levels; at most %2)")
                                   .arg(depth)
                                   .arg(FormulaSql::MaxDepth - ReservedDepth));
        if (condition.values.size() > FormulaSql::MaxValues)
            throw FormulaError(root.position,
                               QStringLiteral("the formula holds %1 texts; the database takes "
                                              "at most %2 in one selection")
                                   .arg(condition.values.size())
                                   .arg(FormulaSql::MaxValues));
        return condition;
    }

private:
    // The SQL of a node; depth becomes the nesting of what was written.
    QString expression(const FormulaNode& node, int& depth) {
        switch (node.kind) {
        case FormulaNode::Kind::And:
        case FormulaNode::Kind::Or:
            return chain(node, depth);
        // The negation adds one level to its operand: a field compared with a text counts 3, its
        // negation 4.
        case FormulaNode::Kind::Not: {
            const QString inner = expression(*node.left, depth);
            ++depth;
            return QStringLiteral("(NOT %1)").arg(inner);
        }
        case FormulaNode::Kind::Comparison:
            return comparison(node, depth);
        case FormulaNode::Kind::Field:
            depth = 1;
            // A Yes/No field as 1, 0 or NULL, whatever number a row stores for Yes.
            return node.type == FormulaNode::Type::YesNo
                       ? QStringLiteral("(%1 <> 0)").arg(column(node))
                       : column(node);
        case FormulaNode::Kind::YesNo:
            depth = 0;
            return node.yesNo ? QStringLiteral("1") : QStringLiteral("0");
        case FormulaNode::Kind::Text:
            // One placeholder and one value go together. While comparison() has set m_throughKeys,
            // the value bound is what the text order makes of the text for that field, otherwise
            // the text itself.
            depth = 0;
            m_values << (m_throughKeys.isEmpty()
                             ? QVariant(QString::fromUtf8(node.utf8))
                             : m_order.operand(m_throughKeys, QString::fromUtf8(node.utf8)));
            return QStringLiteral("?");
        }
        throw FormulaError(node.position,
                           QStringLiteral("this part of the formula has no form in the database"));
    }

    // A run of one operator, as in "a AND b AND c", written as a balanced tree: the parser
    // nests it one level per operand, which a long exclusion list would take past the
    // database's limit.
    QString chain(const FormulaNode& node, int& depth) {
        // Five operands shrink to 3, 2 and then 1 part, so they add at most 3 levels where nesting
        // them one by one would add 4. Only neighbours are joined, so the operands keep their
        // order and the placeholders still match m_values.
        std::vector<const FormulaNode*> operands;
        collect(node, node.kind, operands);
        std::vector<std::pair<QString, int>> parts;
        for (const FormulaNode* operand : operands) {
            int inner = 0;
            QString sql = expression(*operand, inner);
            parts.emplace_back(std::move(sql), inner);
        }
        const QString op =
            node.kind == FormulaNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        while (parts.size() > 1) {
            std::vector<std::pair<QString, int>> joined;
            for (size_t i = 0; i + 1 < parts.size(); i += 2)
                joined.emplace_back(u'(' + parts[i].first + op + parts[i + 1].first + u')',
                                    std::max(parts[i].second, parts[i + 1].second) + 1);
            // An odd part at the end moves up unchanged and gains no level in this round.
            if (parts.size() % 2 == 1)
                joined.push_back(std::move(parts.back()));
            parts = std::move(joined);
        }
        depth = parts.front().second;
        return parts.front().first;
    }

    // Flattens nested nodes of the same operator into one list, left before right. A node of
    // another kind ends the descent and counts as one operand, so an OR inside an AND stays whole.
    static void collect(const FormulaNode& node, FormulaNode::Kind kind,
                        std::vector<const FormulaNode*>& operands) {
        if (node.kind != kind) {
            operands.push_back(&node);
            return;
        }
        collect(*node.left, kind, operands);
        collect(*node.right, kind, operands);
    }

    // Texts of fields with sort keys compare through the keys, so that the bounds of a field
    // become a range of the keys' index; other texts compare by the program's text order.
    QString comparison(const FormulaNode& node, int& depth) {
        const QString op = comparisonSql(node.comparison);
        if (op.isEmpty())
            throw FormulaError(node.position,
                               QStringLiteral("this comparison has no form in the database"));
        const bool text = node.left->type == FormulaNode::Type::Text;
        // The left side wins when both are fields with keys; the name stays empty when neither is.
        const QString keyed = isKeyedField(*node.left)    ? fieldName(*node.left)
                              : isKeyedField(*node.right) ? fieldName(*node.right)
                                                          : QString();
        // Keys are used only if both sides can supply them. A keyed field against a text
        // qualifies; against a field without keys it does not, and both are then read as stored.
        // This must be set before either side is translated, because expression() and column()
        // consult it.
        m_throughKeys = text && keyable(*node.left) && keyable(*node.right) ? keyed : QString();
        int leftDepth = 0;
        int rightDepth = 0;
        const QString left = expression(*node.left, leftDepth);
        const QString right = expression(*node.right, rightDepth);
        // Remembered before the name is cleared, which keeps later parts of the formula from being
        // written as keys.
        const bool throughKeys = !m_throughKeys.isEmpty();
        m_throughKeys.clear();
        // Counts two levels above the deeper side: a field against a text gives max(1, 0) + 2 = 3.
        depth = std::max(leftDepth, rightDepth) + 2;
        if (text && !throughKeys)
            return differingWhenNull(
                node, QStringLiteral("(%1 %2 %3)").arg(left, op, TextOrderSql::collated(right)));
        QString sql = QStringLiteral("(%1 %2 %3)").arg(left, op, right);
        // Must come before the loop below: a record without text has to satisfy <> against a text,
        // while the loop shuts such records out. In plain SQL, NULL <> 'x' is NULL, and WHERE
        // drops the row.
        if (differsFromText(node))
            return differingWhenNull(node, sql);
        // Each keyed side wraps the condition once more, so two keyed fields wrap it twice. A
        // comparison not made through keys passes unchanged.
        for (const FormulaNode* side : {node.left.get(), node.right.get()}) {
            if (throughKeys && isKeyedField(*side))
                sql = m_order.excludingNull(sql, fieldName(*side), op);
        }
        return sql;
    }

    // A field without text differs from every text the formula names, as in the record source.
    static bool differsFromText(const FormulaNode& node) {
        // Two fields compared by <> do not count, since neither side is a text written in the
        // formula.
        return node.comparison == FormulaToken::Kind::NotEqual &&
               (node.left->kind == FormulaNode::Kind::Text ||
                node.right->kind == FormulaNode::Kind::Text);
    }

    // Checks the case itself because comparison() also calls it for other operators, which get
    // their SQL back unchanged. A text has no field name, so only the field's side is wrapped.
    QString differingWhenNull(const FormulaNode& node, QString sql) const {
        if (!differsFromText(node))
            return sql;
        for (const FormulaNode* side : {node.left.get(), node.right.get()}) {
            const QString name = fieldName(*side);
            if (!name.isEmpty())
                sql = m_order.differingWhenNull(sql, name);
        }
        return sql;
    }

    // An empty name means "not a usable field", and the callers rely on that. An index out of
    // range is quietly empty here, whereas column() raises an error for it.
    QString fieldName(const FormulaNode& node) const {
        if (node.kind != FormulaNode::Kind::Field || node.fieldIndex < 0 ||
            node.fieldIndex >= m_fields.size())
            return {};
        return m_fields.at(node.fieldIndex).name;
    }
    bool isKeyedField(const FormulaNode& node) const {
        const QString name = fieldName(node);
        return !name.isEmpty() && m_order.isKeyed(name);
    }
    // A text written in the formula can always be turned into a key; a field only if it has keys.
    bool keyable(const FormulaNode& node) const {
        return node.kind == FormulaNode::Kind::Text || isKeyedField(node);
    }

    // Chooses how a field is read: a keyed field by its key only inside a comparison through keys,
    // elsewhere by its stored value.
    QString column(const FormulaNode& node) const {
        if (node.fieldIndex < 0 || node.fieldIndex >= m_fields.size())
            throw FormulaError(node.position,
                               QStringLiteral("a field the catalogue does not hold"));
        const QString& field = m_fields.at(node.fieldIndex).name;
        // A keyed text compared with something other than text reads its stored value.
        const QString name = !m_order.isKeyed(field) || !m_throughKeys.isEmpty()
                                 ? m_order.compared(field)
                                 : m_order.field(field);
        // Once one column comes from the rows, the flag stays set for the whole condition.
        // ReportPageCount then reads the joined rows instead of the entries alone.
        m_readsRows = m_readsRows || name == m_order.field(field);
        // A unary plus keeps the column's value and collation but not its index.
        return m_indexUse == FormulaSql::IndexUse::Avoided ? u'+' + name : name;
    }

    // This and m_order are references to the caller's objects, which suffices because translate()
    // uses the Translator only as a temporary.
    const QList<FormulaField>& m_fields;
    FormulaSql::IndexUse m_indexUse;
    const TextOrderSql& m_order;
    // The keyed field whose comparison is being written: its texts become keys.
    QString m_throughKeys;
    // Mutable because column() is const and yet records what it read.
    mutable bool m_readsRows = false;
    QVariantList m_values;
};

} // namespace

FormulaSql::Condition FormulaSql::translate(const FormulaNode* root,
                                            const QList<FormulaField>& fields,
                                            const TextOrderSql& order, IndexUse indexUse) {
    // The empty SQL tells callers to leave out the WHERE clause.
    if (!root)
        return {};
    return Translator(fields, indexUse, order).run(*root);
}
