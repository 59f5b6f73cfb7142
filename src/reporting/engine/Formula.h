// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// A selection formula, parsed and checked against the fields of one table, that tells for a
// record whether the report keeps it. The report runs it in the database (FormulaSql); this
// evaluation is the reference the translation is held to. Text compares in the program's one
// text order (TextOrder), as the catalogue's sort keys do, so letter case makes no difference;
// an empty field (NULL) makes a comparison unknown, which keeps the record out, as in SQL,
// except that it differs from every text named (<>), as a record without a category is none of
// the named categories.
//
// Raises FormulaError (with the position) for a formula it cannot use.
class Formula {
public:
    Formula(const QString& text, const QString& table, const QList<FormulaField>& fields);
    ~Formula();
    Formula(Formula&&) noexcept;
    Formula& operator=(Formula&&) noexcept;

    // The value as a text of the formula language: between apostrophes, each of its own
    // apostrophes doubled, so that it can neither end early nor add conditions.
    static QString textLiteral(const QString& value);

    QString text() const { return m_text; }
    // True for an empty formula, which keeps every record.
    bool selectsAll() const { return !m_root; }
    // The parsed formula, null when it is empty.
    const FormulaNode* root() const { return m_root.get(); }

    // The record's values in the order of the fields given at construction: text as QString,
    // Yes/No as bool, an empty field as an invalid QVariant.
    bool selects(const QVariantList& values) const;

private:
    QString m_text;
    std::unique_ptr<FormulaNode> m_root;
};
