// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/SqlStatement.h"

#include "platform/database/DatabaseError.h"

#include <sqlite3.h>

// Compiles the first statement of the text; anything after it is ignored. When compiling fails,
// SQLite leaves the handle null, so the exception thrown here, which skips the destructor, leaks
// no statement.
SqlStatement::SqlStatement(sqlite3* db, const QString& sql, const QString& context)
    : m_db(db)
    , m_context(context) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_statement);
}

// SQLite numbers parameters from 1, so the first value of the list goes to parameter 1.
void SqlStatement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

// An invalid QVariant binds NULL, and types without a case of their own are bound as their text.
// The byte arrays here end with their block, so SQLITE_TRANSIENT has SQLite take its own copy.
void SqlStatement::bind(int index, const QVariant& value) {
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
    case QMetaType::Double:
        check(sqlite3_bind_double(m_statement, index, value.toDouble()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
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

void SqlStatement::bindInt64(int index, qint64 value) {
    check(sqlite3_bind_int64(m_statement, index, value));
}

// SQLite keeps only the pointer, so the caller's string must live unchanged until the statement is
// reset or the parameter bound anew. The length is in bytes, two for each UTF-16 unit. A null
// string binds NULL, an empty one empty text.
void SqlStatement::bindText(int index, const QString& text) {
    if (text.isNull())
        check(sqlite3_bind_null(m_statement, index));
    else
        check(sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2),
                                  SQLITE_STATIC));
}

// Binds empty text, not NULL, even for a null array. The array must outlive the binding, as in
// bindText.
void SqlStatement::bindUtf8(int index, const QByteArray& text) {
    check(sqlite3_bind_text(m_statement, index, text.isEmpty() ? "" : text.constData(),
                            int(text.size()), SQLITE_STATIC));
}

// A null array binds NULL, an empty but not null one a blob of length zero. The bytes must outlive
// the binding.
void SqlStatement::bindBlob(int index, const QByteArray& bytes) {
    if (bytes.isNull())
        check(sqlite3_bind_null(m_statement, index));
    else
        check(sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                SQLITE_STATIC));
}

// True while a row is ready to read, false when the statement is finished; every other code, a
// busy database included, raises.
bool SqlStatement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

// Clearing the bindings drops pointers to the caller's strings and leaves parameters not bound
// again as NULL. The code from sqlite3_reset only repeats a failure that step already raised, so
// it is not checked.
void SqlStatement::reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// The last argument sets the counter back to zero, so each call answers the steps since the one
// before.
int SqlStatement::takeSteps() {
    return sqlite3_stmt_status(m_statement, SQLITE_STMTSTATUS_VM_STEP, 1);
}

// Tells whether there was a row, but its columns are gone after the reset.
bool SqlStatement::runOnce() {
    const bool row = step();
    reset();
    return row;
}

int SqlStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

QString SqlStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// A column that is an expression has no declared type; the string is then null, and isYesNoType
// answers false for it.
QString SqlStatement::declaredType(int column) const {
    return QString::fromUtf8(sqlite3_column_decltype(m_statement, column));
}

QVariant SqlStatement::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 number = sqlite3_column_int64(m_statement, column);
        // SQLite has no boolean storage, so the declared type tells a Yes/No from a number; any
        // value but 0, such as -1, is true.
        if (isYesNoType(declaredType(column)))
            return QVariant(number != 0);
        return QVariant(number);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                       sqlite3_column_bytes(m_statement, column)));
    default: {
        // The text is fetched before its length, since fetching may convert it to UTF-8 and change
        // the byte count. Passing the length keeps text behind an embedded zero character.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    }
}

// A NULL reads as 0 here; holdsInteger tells the two apart.
qint64 SqlStatement::int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

bool SqlStatement::holdsInteger(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

// The view points into SQLite's memory and ends with the next step, reset or conversion of the
// column. NULL and a blob of length zero both give a null view.
QByteArrayView SqlStatement::blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column))
                : QByteArrayView();
}

// Lives as briefly as the view from blob. Here empty text gives a view that is not null, so it
// differs from NULL.
QByteArrayView SqlStatement::utf8(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_statement, column))
                : QByteArrayView();
}

// The copy outlives the row, and the caller owns it and must release it with sqlite3_value_free.
sqlite3_value* SqlStatement::copiedValue(int column) const {
    sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(m_statement, column));
    if (!copy)
        fail(SQLITE_NOMEM);
    return copy;
}

// The message belongs to the connection's latest call, so this must run before another call on the
// same connection replaces it.
void SqlStatement::fail(int resultCode) const {
    throw DatabaseError::fromSqlite(resultCode, sqlite3_errmsg(m_db), m_context);
}

void SqlStatement::check(int resultCode) const {
    if (resultCode != SQLITE_OK)
        fail(resultCode);
}

// A quote inside the name is doubled, so a"b becomes "a""b".
QString SqlStatement::quotedName(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The whole name must match, whatever its case: boolean counts, BIT(1) does not.
bool SqlStatement::isYesNoType(const QString& declaredType) {
    const QString type = declaredType.trimmed().toUpper();
    return type == QLatin1String("BOOLEAN") || type == QLatin1String("BOOL") ||
           type == QLatin1String("BIT") || type == QLatin1String("YESNO");
}

// Runs all statements in the text, stopping at the first failure; earlier ones keep their effect
// unless a transaction around them is rolled back.
void SqlStatement::execute(sqlite3* db, const QString& sql, const QString& context) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The error is built while the message still exists, and the message is freed before the
        // throw, because SQLite hands its ownership to the caller.
        const DatabaseError error = DatabaseError::fromSqlite(rc, message, context);
        sqlite3_free(message);
        throw error;
    }
}
