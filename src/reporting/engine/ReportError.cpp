#include "reporting/engine/ReportError.h"

ReportError::ReportError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}
