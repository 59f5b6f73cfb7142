#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement for the tool's row-by-row work: values are bound straight from the
// texts and keys the caller holds, without copies, so a million rows cost no more than the
// engine's own work. Bound values must stay alive until the statement is reset.
class BoundStatement {
public:
    BoundStatement(sqlite3* db, const QString& sql, const QString& context);
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // Parameters count from 1; a null text or key binds NULL.
    void bindText(int index, const QString& text);
    void bindBlob(int index, const QByteArray& bytes);
    void bindBool(int index, bool value);
    void bindInt64(int index, qint64 value);
    // Binds a value as SqlStatement does: integers, bytes as a blob, null, any other as text.
    void bindValue(int index, const QVariant& value);

    // Steps once; true while a row is available. Failures raise DatabaseError.
    bool step();
    void reset();
    // Steps once and resets: whether the statement gave a row.
    bool runOnce();

    QByteArrayView blob(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    // The text as UTF-8, valid until the next step; null for NULL.
    QByteArrayView utf8(int column) const;
    // A Yes/No field as the program reads it: numbers other than 0, texts other than empty,
    // "0" and "false".
    bool isTrue(int column) const;
    // Integers as qint64, reals as double, blobs as QByteArray, text as QString, NULL as an
    // invalid QVariant.
    QVariant value(int column) const;

private:
    void check(int resultCode) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_context;
};
