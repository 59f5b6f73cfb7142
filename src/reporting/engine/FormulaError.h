// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportError.h"

// A selection formula the engine cannot use: a syntax error, an unknown field or values that
// cannot be compared. The position counts characters of the formula from 1.
class FormulaError : public ReportError {
public:
    FormulaError(int position, const QString& reason);

    int position() const { return m_position; }
    QString reason() const { return m_reason; }

private:
    int m_position;
    QString m_reason;
};
