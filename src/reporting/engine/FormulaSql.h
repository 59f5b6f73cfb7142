// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/database/TextOrderSql.h"
#include "reporting/engine/FormulaField.h"
#include "reporting/engine/FormulaNode.h"

#include <QList>
#include <QString>
#include <QVariantList>

// A parsed selection formula as an SQL condition for the table's rows, so that the database
// picks the records and bounds on an indexed field become an index range. Every value of the
// formula is bound, never written into the SQL text. Fields are read as TextOrderSql reads them,
// so text compares by the program's text order, through the sort keys where a field has them,
// for the condition, the report's order and its groups alike.
//
// Raises FormulaError, naming what the database cannot take, for a formula it cannot translate.
class FormulaSql {
public:
    struct Condition {
        QString sql; // empty: every row
        QVariantList values;
        // Whether it reads a field of the rows themselves, not only of the order's entries.
        bool readsRows = false;
    };

    using IndexUse = TextOrderSql::IndexUse;

    // A null root selects every row; fields are those the formula was parsed against, read
    // through the order's entries and rows.
    static Condition translate(const FormulaNode* root, const QList<FormulaField>& fields,
                               const TextOrderSql& order, IndexUse indexUse = IndexUse::Allowed);

    // How deep SQLite lets an expression nest, and how many values it binds in one statement:
    // its default limits, which Debian's build keeps.
    static constexpr int MaxDepth = 1000;
    static constexpr int MaxValues = 32766;
};
