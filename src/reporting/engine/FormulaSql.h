#pragma once

#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <QVariantList>

// A parsed selection formula as an SQL condition for the table's rows, so that the database
// picks the records and bounds on an indexed field become an index range. Every value of the
// formula is bound, never written into the SQL text. Text compares by the catalogue's own rule,
// written once here (collated) for the condition, the report's order and its groups alike.
//
// Raises FormulaError, naming what the database cannot take, for a formula it cannot translate.
class FormulaSql {
public:
    struct Condition {
        QString sql; // empty: every row
        QVariantList values;
    };

    // Avoided keeps the fields out of the index choice, for a query that walks the index from
    // a key of its own.
    enum class IndexUse { Allowed, Avoided };

    // A null root selects every row; fields are those the formula was parsed against.
    static Condition translate(const FormulaNode* root, const QList<FormulaField>& fields,
                               IndexUse indexUse = IndexUse::Allowed);

    // A text expression compared or ordered by the catalogue's rule: NOCASE, the collation of
    // the catalogue's text columns and of NoCase::compareUtf8 on the report's side.
    static QString collated(const QString& expression);

    // How deep SQLite lets an expression nest, and how many values it binds in one statement:
    // its default limits, which Debian's build keeps.
    static constexpr int MaxDepth = 1000;
    static constexpr int MaxValues = 32766;
};
