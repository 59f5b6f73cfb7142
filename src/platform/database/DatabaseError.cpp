// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/DatabaseError.h"

#include <sqlite3.h>

// Turns a failure of the SQLite engine into an exception whose text can be shown to a user.
// fromSqlite asks plainReason for a plain wording of the result code and joins it to the caller's
// context and the engine's own message. The constructor keeps the text twice, as UTF-8 for what()
// and as the QString that description() returns.
DatabaseError::DatabaseError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}

namespace {

// The file is the one the context names: a compaction's copy or a backup as often as the
// catalogue.
QString plainReason(int resultCode) {
    // The low byte is the primary code, so an extended one such as SQLITE_IOERR_READ, 266 = 256 +
    // 10, is worded like SQLITE_IOERR, 10.
    switch (resultCode & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("the file is read-only");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("the file is in use by another program");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("the file is damaged");
    case SQLITE_IOERR:
        return QStringLiteral("the file could not be read or written");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file cannot be opened");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("access to the file is denied");
    default:
        // Empty tells fromSqlite to show the engine's message alone.
        return {};
    }
}

} // namespace

DatabaseError DatabaseError::fromSqlite(int resultCode, const char* engineMessage,
                                        const QString& context) {
    const QString engine = QString::fromUtf8(engineMessage ? engineMessage : "unknown error");
    const QString reason = plainReason(resultCode);
    if (reason.isEmpty())
        return DatabaseError(QStringLiteral("%1: %2.").arg(context, engine));
    return DatabaseError(QStringLiteral("%1: %2 (%3).").arg(context, reason, engine));
}
