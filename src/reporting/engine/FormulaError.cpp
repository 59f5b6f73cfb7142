// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/FormulaError.h"

// Puts the position and the reason into one message, and keeps both separately for callers that
// want them.
FormulaError::FormulaError(int position, const QString& reason)
    : ReportError(QStringLiteral("The selection formula has an error at position %1: %2.")
                      .arg(position)
                      .arg(reason))
    , m_position(position)
    , m_reason(reason) {}
