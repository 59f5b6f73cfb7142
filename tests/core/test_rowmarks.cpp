// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowMarks.h"

#include <QTest>

// Each test fills a RowMarks with rows in mixed order and reads them back through visit. A span is
// a first row and a count, so 100 and 130 cover rows 100 to 229; rows outside it can be marked as
// well.
class TestRowMarks : public QObject {
    Q_OBJECT

private slots:
    // Marks inside the span, at its word edges and outside it all come back once each, the
    // span's in rowid order before the others in theirs.
    void visitsEachMarkOnce_data() {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QList<qint64>>("marks");
        QTest::addColumn<QList<qint64>>("visited");
        QTest::newRow("none") << qint64(1) << qint64(10) << QList<qint64>{} << QList<qint64>{};
        // Counted in 64-bit words from row 100, rows 163 and 164 lie on either side of one edge
        // and 227 ends the second word; 229 is the last row of the span. 163 is marked twice and
        // comes back once.
        QTest::newRow("span edges, given out of order")
            << qint64(100) << qint64(130) << QList<qint64>{229, 100, 163, 164, 163, 227}
            << QList<qint64>{100, 163, 164, 227, 229};
        // The span covers 100 to 109, so 99 and 110 miss it by one row on either side.
        QTest::newRow("strays below and beyond")
            << qint64(100) << qint64(10)
            << QList<qint64>{110, 99, 105, std::numeric_limits<qint64>::max(), 99}
            << QList<qint64>{105, 99, 110, std::numeric_limits<qint64>::max()};
        QTest::newRow("empty span")
            << qint64(0) << qint64(0) << QList<qint64>{7, 3} << QList<qint64>{3, 7};
    }
    void visitsEachMarkOnce() {
        QFETCH(qint64, first);
        QFETCH(qint64, count);
        QFETCH(QList<qint64>, marks);
        QFETCH(QList<qint64>, visited);
        RowMarks rows(first, count);
        for (const qint64 row : marks)
            rows.mark(row);
        QList<qint64> seen;
        QVERIFY(rows.visit([&](qint64 row) {
            seen.append(row);
            return true;
        }));
        QCOMPARE(seen, visited);
        QCOMPARE(rows.count(), visited.size());
        // One row more on each side than the span holds, so an unmarked neighbour is tested as
        // well.
        for (qint64 row = first - 1; row <= first + count; ++row)
            QCOMPARE(rows.isMarked(row), visited.contains(row));
        // Strays far from the span, the largest qint64 among them, lie outside the loop above.
        for (const qint64 row : visited)
            QVERIFY(rows.isMarked(row));
    }

    // A visit told to stop goes no further.
    void stopsWhenTold() {
        RowMarks rows(1, 100);
        for (const qint64 row : {5, 6, 7, 500})
            rows.mark(row);
        QList<qint64> seen;
        // visit returns false when the callback stopped it. Row 6 is in the list because the
        // callback appends before it answers; 7 in the span and the stray 500 are not reached.
        QVERIFY(!rows.visit([&](qint64 row) {
            seen.append(row);
            return row != 6;
        }));
        QCOMPARE(seen, (QList<qint64>{5, 6}));
    }
};

QTEST_APPLESS_MAIN(TestRowMarks)
#include "test_rowmarks.moc"
