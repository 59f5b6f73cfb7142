// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// One prepared SQLite statement, finalised with its owner. Failures raise DatabaseError.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const QString& sql, const QString& context);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds the values to the parameters 1, 2, ... in order.
    void bindAll(const QVariantList& values);
    // Parameters count from 1: integers and Yes/No as numbers, bytes as a blob, a null
    // value as NULL, any other as text.
    void bind(int index, const QVariant& value);
    void bindInt64(int index, qint64 value);
    // Bound without a copy, for work that binds millions of values: the text or bytes must
    // stay as they are until the statement is reset. A null one binds NULL.
    void bindText(int index, const QString& text);
    // Text already in UTF-8, bound as text, an empty one too.
    void bindUtf8(int index, const QByteArray& text);
    void bindBlob(int index, const QByteArray& bytes);
    // Steps once; true while a row is available.
    bool step();
    // Resets the statement so that it can run again with new values.
    void reset();
    // Steps once and resets: whether the statement gave a row.
    bool runOnce();

    // The engine's steps since the last call: the work the statement did, large for a scan that
    // passes many rows to return a few.
    int takeSteps();

    // For work that reads or binds millions of values through SQLite's own calls.
    sqlite3_stmt* handle() const { return m_statement; }

    int columnCount() const;
    QString columnName(int column) const;
    // The type a table column was declared with; empty for an expression.
    QString declaredType(int column) const;
    // Text as QString, integers as qint64 (as bool for columns declared BOOLEAN, BIT or YESNO),
    // reals as double, blobs as QByteArray, NULL as an invalid QVariant.
    QVariant value(int column) const;
    qint64 int64(int column) const;
    bool holdsInteger(int column) const;
    // Views of the current row's column, valid until the next step or reset: a blob's bytes,
    // a text's UTF-8. Null for NULL.
    QByteArrayView blob(int column) const;
    QByteArrayView utf8(int column) const;
    // A copy of the current row's column exactly as SQLite holds it, kept past the next step;
    // the caller frees it with sqlite3_value_free.
    sqlite3_value* copiedValue(int column) const;

    // Runs one or more statements without results; a failure names the context.
    static void execute(sqlite3* db, const QString& sql, const QString& context);
    // A table or column name written as an SQL identifier, with any double quote doubled, so
    // that no name can change the statement's structure.
    static QString quotedName(const QString& name);
    // Whether a column's declared type is one of the Yes/No types (BOOLEAN, BOOL, BIT, YESNO).
    static bool isYesNoType(const QString& declaredType);

private:
    [[noreturn]] void fail(int resultCode) const;
    void check(int resultCode) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_context;
};
