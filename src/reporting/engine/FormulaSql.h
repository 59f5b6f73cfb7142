#pragma once

#include "platform/database/TableShape.h"
#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <QVariantList>

// A parsed selection formula as an SQL condition for the table's rows, so that the database
// picks the records and bounds on an indexed field become an index range. Every value of the
// formula is bound, never written into the SQL text. Text compares by the program's text order:
// through the sort keys the catalogue keeps beside its texts, or else by the collation of the
// same order (collated), for the condition, the report's order and its groups alike.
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

    // A null root selects every row; fields are those the formula was parsed against. Text
    // fields with sort keys in keys compare through their keys.
    static Condition translate(const FormulaNode* root, const QList<FormulaField>& fields,
                               IndexUse indexUse = IndexUse::Allowed,
                               const SortKeyShape* keys = nullptr);

    // A text expression compared or ordered by the program's text order (the collation that
    // every connection of the program registers), where no sort key serves.
    static QString collated(const QString& expression);

    // How deep SQLite lets an expression nest, and how many values it binds in one statement:
    // its default limits, which Debian's build keeps.
    static constexpr int MaxDepth = 1000;
    static constexpr int MaxValues = 32766;
};
