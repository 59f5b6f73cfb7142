/*
 * Runs one SQLite statement repeatedly with new values. The constructor prepares it, the bind
 * methods fill its parameters, step moves to a row for the column methods to read, and reset
 * readies it for the next round. Failures in preparing, binding and stepping are thrown as
 * DatabaseError with the caller's context. A reset keeps the bindings, so a text or blob bound
 * without a copy must be bound again, or still be alive, before the next step. The connection is
 * borrowed and must outlive the object.
 */
#include "BoundStatement.h"

#include "platform/database/DatabaseError.h"

#include <sqlite3.h>

BoundStatement::BoundStatement(sqlite3* db, const QString& sql, const QString& context)
    : m_db(db)
    , m_context(context) {
    const QByteArray text = sql.toUtf8();
    // If this throws, the destructor does not run, but SQLite leaves the statement null on
    // failure, so nothing leaks.
    check(sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                             &m_statement, nullptr));
}

BoundStatement::~BoundStatement() {
    sqlite3_finalize(m_statement);
}

void BoundStatement::check(int resultCode) const {
    if (resultCode != SQLITE_OK)
        throw DatabaseError::fromSqlite(resultCode, sqlite3_errmsg(m_db), m_context);
}

void BoundStatement::bindText(int index, const QString& text) {
    // Null and empty differ: a null text binds NULL, an empty one a text of length 0. The length
    // is in bytes, so the 4 UTF-16 units of ABBA are passed as 8.
    if (text.isNull())
        check(sqlite3_bind_null(m_statement, index));
    else
        check(sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2),
                                  SQLITE_STATIC));
}

void BoundStatement::bindBlob(int index, const QByteArray& bytes) {
    if (bytes.isNull())
        check(sqlite3_bind_null(m_statement, index));
    else
        check(sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                SQLITE_STATIC));
}

void BoundStatement::bindBool(int index, bool value) {
    check(sqlite3_bind_int(m_statement, index, value ? 1 : 0));
}

void BoundStatement::bindInt64(int index, qint64 value) {
    check(sqlite3_bind_int64(m_statement, index, value));
}

void BoundStatement::bindValue(int index, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        check(sqlite3_bind_null(m_statement, index));
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        bindInt64(index, value.toLongLong());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array is gone
        // when this method returns; the text below is bound the same way.
        check(sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                SQLITE_TRANSIENT));
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        check(sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()),
                                SQLITE_TRANSIENT));
    }
    }
}

bool BoundStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before the reset, while it still describes this failure; the reset then
    // leaves the statement ready for use after the exception.
    const DatabaseError error = DatabaseError::fromSqlite(rc, sqlite3_errmsg(m_db), m_context);
    sqlite3_reset(m_statement);
    throw error;
}

void BoundStatement::reset() {
    // The result code is ignored because it only repeats a failure that step has already thrown.
    sqlite3_reset(m_statement);
}

bool BoundStatement::runOnce() {
    // After the reset the row's columns can no longer be read, so this suits statements where only
    // the presence of a row matters.
    const bool row = step();
    reset();
    return row;
}

QByteArrayView BoundStatement::blob(int column) const {
    const void* data = sqlite3_column_blob(m_statement, column);
    // The view points into SQLite's memory and holds only until the next step or reset. The size
    // is asked for after the data, since fetching the data may convert the value.
    return {static_cast<const char*>(data), sqlite3_column_bytes(m_statement, column)};
}

qint64 BoundStatement::int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

QString BoundStatement::text(int column) const {
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
    // SQLite counts bytes and QString counts UTF-16 units, so 8 bytes make 4 characters.
    return data ? QString(reinterpret_cast<const QChar*>(data),
                          sqlite3_column_bytes16(m_statement, column) / 2)
                : QString();
}

QByteArrayView BoundStatement::utf8(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column))
                : QByteArrayView();
}

bool BoundStatement::isTrue(int column) const {
    // Integers are answered directly, without building a QVariant; a NULL goes through value and
    // comes out false.
    if (sqlite3_column_type(m_statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_statement, column) != 0;
    return value(column).toBool();
}

QVariant BoundStatement::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return int64(column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB: {
        const QByteArrayView bytes = blob(column);
        // The bytes are copied, so the result stays valid after the statement moves on.
        return QByteArray(bytes.data(), bytes.size());
    }
    case SQLITE_NULL:
        return {};
    default:
        return text(column);
    }
}
