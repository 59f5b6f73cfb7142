// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/EntryRuns.h"
#include "platform/database/StreamedTable.h"

#include <QTest>
#include <sqlite3.h>

namespace {

// Feeds shuffled rows of an in-memory SQLite table to EntryRuns in runs and checks that the merged
// result equals SQLite's own ORDER BY. An SQL function registered on the connection carries each
// row's values from a query into add(), and endRun() closes a run after each batch. Once the last
// run is closed, a StreamedTable calls next() and result() to hand the merged entries back as rows
// that SQL can read. Both sides become strings of types and bytes, so one list comparison covers
// order, value and type.
void addEntry(sqlite3_context* context, int count, sqlite3_value** values) {
    static_cast<EntryRuns*>(sqlite3_user_data(context))->add(count, values);
    sqlite3_result_int(context, 1);
}

// Rows of a table as lines of their values' types and hex, so that types are compared too.
QStringList lines(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
    QStringList result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList fields;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // The integer 1 gives "1:31", the text 'a' gives "3:61" and the blob x'61' gives
            // "4:61", so equal bytes of different types still differ. NULL has no bytes and gives
            // "5:".
            fields << QString::number(sqlite3_column_type(statement, column)) +
                          QStringLiteral(":") +
                          QString::fromUtf8(QByteArray(static_cast<const char*>(
                                                           sqlite3_column_blob(statement, column)),
                                                       sqlite3_column_bytes(statement, column))
                                                .toHex());
        }
        result << fields.join(u'|');
    }
    sqlite3_finalize(statement);
    return result;
}

void execute(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), message);
}

} // namespace

class TestEntryRuns : public QObject {
    Q_OBJECT

private slots:
    // Entries made in runs of rows come back merged in the order SQLite gives the same rows,
    // their values and types as they went in.
    void mergesRunsInTheOrderSqliteSorts_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("runRows");
        const QString blobs =
            QStringLiteral("SELECT randomblob(abs(random()) % 12) FROM n UNION ALL SELECT "
                           "x'0102030405060708' || randomblob(abs(random()) % 3) FROM n");
        QTest::newRow("blobs, one run") << blobs << 1000;
        // The two halves of the key query give 80 rows, so runs of 7 make 12 runs, the last one
        // holding 3 rows.
        QTest::newRow("blobs, many runs") << blobs << 7;
        QTest::newRow("blobs, a run a row") << blobs << 1;
        QTest::newRow("blobs sharing eight bytes, empty ones and ones that end there")
            << QStringLiteral("SELECT x'0102030405060708' FROM n UNION ALL SELECT x'' FROM n "
                              "UNION ALL SELECT x'01020304050607' FROM n UNION ALL SELECT "
                              "x'010203040506070800' FROM n")
            << 5;
        QTest::newRow("every kind of value")
            << QStringLiteral("SELECT NULL FROM n UNION ALL SELECT i - 20 FROM n UNION ALL SELECT "
                              "(i - 20) / 3.0 FROM n UNION ALL SELECT printf('t%d', i % 7) FROM "
                              "n UNION ALL SELECT '' FROM n UNION ALL SELECT randomblob(i % 4) "
                              "FROM n")
            << 6;
        QTest::newRow("entries larger than a read")
            << QStringLiteral("SELECT randomblob(30000 + i) FROM n UNION ALL SELECT "
                              "randomblob(i) FROM n")
            << 3;
    }
    void mergesRunsInTheOrderSqliteSorts() {
        QFETCH(QString, keys);
        QFETCH(int, runRows);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The table is empty, so r numbers the rows from 1 without gaps in the order they are
        // inserted. ORDER BY random() makes that order unrelated to the keys, so a run cut by r
        // holds keys in no useful order.
        execute(db, QStringLiteral("CREATE TABLE t (k, r INTEGER PRIMARY KEY, p); WITH "
                                   "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 40) INSERT INTO t (k, p) SELECT *, "
                                   "randomblob(3) FROM (%1) ORDER BY random()")
                        .arg(keys));
        EntryRuns runs(2);
        sqlite3_create_function_v2(db, "add_entry", -1, SQLITE_UTF8, &runs, addEntry, nullptr,
                                   nullptr, nullptr);
        const int count = int(lines(db, QStringLiteral("SELECT * FROM t")).size());
        // The gapless r lets each run be cut out as a range; count() is there only to make the
        // query call add_entry for each row of it.
        for (int from = 1; from <= count; from += runRows) {
            execute(db, QStringLiteral("SELECT count(add_entry(k, r, p)) FROM t WHERE r >= %1 AND "
                                       "r < %2")
                            .arg(from)
                            .arg(from + runRows));
            runs.endRun();
        }
        // Equal keys are common in these data, so r is needed as a second key to leave just one
        // correct order.
        const QStringList expected =
            lines(db, QStringLiteral("SELECT k, r, p FROM t ORDER BY k, r"));
        QStringList merged;
        {
            StreamedTable table(
                db, "merged_runs", QStringLiteral("k, r, p"), [&] { return runs.next(); },
                [&](sqlite3_context* context, int index) { runs.result(context, index); });
            // There is no ORDER BY here on purpose: the rows must already arrive in merged order.
            merged = lines(db, QStringLiteral("SELECT k, r, p FROM merged_runs"));
        }
        // A failed QCOMPARE returns from the test, so the connection is closed before the
        // comparison.
        sqlite3_close(db);
        QCOMPARE(merged, expected);
    }
};

QTEST_GUILESS_MAIN(TestEntryRuns)
#include "test_entryruns.moc"
