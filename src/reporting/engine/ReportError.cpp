// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/engine/ReportError.h"

// The base class gets a UTF-8 copy for what(); description() keeps the QString.
ReportError::ReportError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}
