// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A command that cannot be carried out, with the sentence for standard error and the exit
// status that tells scripts what kind of failure it was.
class ToolFailure : public std::runtime_error {
public:
    enum Status {
        Failed = 1,        // nothing was changed
        Usage = 2,         // the command line is wrong
        Rejected = 3,      // an import found bad rows and changed nothing
        InUse = 4,         // another program holds the catalogue; try again later
        Interrupted = 130, // Ctrl+C, as shells report a command it ended; nothing was changed
    };

    ToolFailure(Status status, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_status(status)
        , m_message(message) {}

    Status status() const { return m_status; }
    QString message() const { return m_message; }

private:
    Status m_status;
    QString m_message;
};
