// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A failure of the database engine or of the record set, with a description that a user can
// understand; the windows show description() as it stands.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& description);

    QString description() const { return m_description; }

    // The description of the latest failure on a connection, for the given SQLite result code.
    static DatabaseError fromSqlite(int resultCode, const char* engineMessage,
                                    const QString& context);

private:
    QString m_description;
};
