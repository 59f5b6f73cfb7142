#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalised with its owner. Failures raise DatabaseError.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const QString& sql, const QString& context);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds the values to the parameters 1, 2, ... in order.
    void bindAll(const QVariantList& values);
    // Steps once; true while a row is available.
    bool step();
    // Resets the statement so that it can run again with new values.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Text as QString, integers as qint64 (as bool for columns declared BOOLEAN, BIT or YESNO),
    // reals as double, blobs as QByteArray, NULL as an invalid QVariant.
    QVariant value(int column) const;
    qint64 int64(int column) const;

    // A table or column name written as an SQL identifier, with any double quote doubled, so
    // that no name can change the statement's structure.
    static QString quotedName(const QString& name);
    // Whether a column's declared type is one of the Yes/No types (BOOLEAN, BOOL, BIT, YESNO).
    static bool isYesNoType(const QString& declaredType);

private:
    [[noreturn]] void fail(int resultCode) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_context;
};
