// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A failure while a report is prepared or produced, with a description that the print dialog
// shows to the user as it stands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& description);

    QString description() const { return m_description; }

private:
    QString m_description;
};
