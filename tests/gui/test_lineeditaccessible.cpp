// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/LineEditAccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

namespace {

// What one call to the text interface gives back: the returned string and the two offsets it
// writes through pointers. The end is exclusive.
struct Answer {
    QString text;
    int start;
    int end;
};

enum class Side { Before, At, After };

Answer ask(QLineEdit& edit, Side side, int offset, QAccessible::TextBoundaryType boundary) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&edit)->textInterface();
    // The offsets start at -9, which no row expects, so a call that leaves them unwritten is
    // noticed. Zero or -1 would not do, as both are valid answers here.
    Answer answer{QString(), -9, -9};
    switch (side) {
    case Side::Before:
        answer.text = text->textBeforeOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Side::At:
        answer.text = text->textAtOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Side::After:
        answer.text = text->textAfterOffset(offset, boundary, &answer.start, &answer.end);
        break;
    }
    return answer;
}

// The rows count in this text: "Simon " is 0 to 6, "and " 6 to 10 and "Garfunkel" 10 to 19, so its
// length is 19.
const QString Artist = QStringLiteral("Simon and Garfunkel");

} // namespace

// The macro specialises a Qt template and so has to stand outside the unnamed namespace. It lets
// Side be the type of a test data column.
Q_DECLARE_METATYPE(Side)

// Qt's own interface loops for ever on the word at the end of a line edit's text and the
// sentence at its start; ctest's timeout fails this test should that come back.
class TestLineEditAccessible : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, so that the interfaces they query are made with the replacement
    // in place.
    void initTestCase() { LineEditAccessible::install(); }

    void answersTheSegment_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Side>("side");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int word = QAccessible::WordBoundary;
        const int sentence = QAccessible::SentenceBoundary;
        const int character = QAccessible::CharBoundary;
        const int line = QAccessible::LineBoundary;
        const int paragraph = QAccessible::ParagraphBoundary;
        // Offset 19 lies behind the last letter, where the caret stands after typing. It still
        // counts as part of the last word.
        QTest::newRow("word at the end")
            << Artist << Side::At << 19 << word << QStringLiteral("Garfunkel") << 10 << 19;
        QTest::newRow("sentence at the start")
            << Artist << Side::At << 0 << sentence << Artist << 0 << 19;
        // A word takes the space behind it along, so offset 7 gives four characters, from 6 to 10.
        QTest::newRow("word in the middle")
            << Artist << Side::At << 7 << word << QStringLiteral("and ") << 6 << 10;
        QTest::newRow("word before")
            << Artist << Side::Before << 7 << word << QStringLiteral("Simon ") << 0 << 6;
        QTest::newRow("word after")
            << Artist << Side::After << 7 << word << QStringLiteral("Garfunkel") << 10 << 19;
        // With no neighbour on that side the answer is empty, and both offsets sit at that edge of
        // the text: 19 here, 0 in the next row.
        QTest::newRow("no word after the last")
            << Artist << Side::After << 19 << word << QString() << 19 << 19;
        QTest::newRow("no word before the first")
            << Artist << Side::Before << 3 << word << QString() << 0 << 0;
        QTest::newRow("last character")
            << Artist << Side::At << 18 << character << QStringLiteral("l") << 18 << 19;
        // Unlike a word, a character does not reach back from the end of the text, so offset 19
        // gives an empty range.
        QTest::newRow("no character at the end")
            << Artist << Side::At << 19 << character << QString() << 19 << 19;
        QTest::newRow("character before the end")
            << Artist << Side::Before << 19 << character << QStringLiteral("l") << 18 << 19;
        QTest::newRow("line is the whole text")
            << QStringLiteral("Abba") << Side::At << 4 << line << QStringLiteral("Abba") << 0 << 4;
        QTest::newRow("paragraph is the whole text")
            << QStringLiteral("Arrival") << Side::At << 0 << paragraph << QStringLiteral("Arrival")
            << 0 << 7;
        // The first sentence keeps its trailing space and covers 0 to 4, so offset 5 falls into
        // the second one, 4 to 7.
        QTest::newRow("two sentences") << QStringLiteral("Go. Now") << Side::At << 5 << sentence
                                       << QStringLiteral("Now") << 4 << 7;
        QTest::newRow("empty box") << QString() << Side::At << 0 << word << QString() << 0 << 0;
        // Offset 20 is past the length of 19 and therefore invalid, which -1 for both ends tells
        // apart from an empty answer inside the text.
        QTest::newRow("beyond the end")
            << Artist << Side::At << 20 << word << QString() << -1 << -1;
    }

    // The boundary travels through the table as an int and is cast back here. QTEST compares with
    // the named column of the current row.
    void answersTheSegment() {
        QFETCH(QString, content);
        QFETCH(Side, side);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QLineEdit edit(content);
        const Answer answer =
            ask(edit, side, offset, static_cast<QAccessible::TextBoundaryType>(boundary));
        QTEST(answer.text, "expected");
        QTEST(answer.start, "start");
        QTEST(answer.end, "end");
    }

    // Every offset of every boundary answers a piece of the text that lies where it says.
    void answersEveryOffsetOfEveryBoundary() {
        // The double space and the closing punctuation mark add segments that the table above does
        // not have.
        QLineEdit edit(QStringLiteral("Simon and Garfunkel. Bridge over  troubled water!"));
        const int length = static_cast<int>(edit.text().size());
        for (const auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            for (const Side side : {Side::Before, Side::At, Side::After}) {
                // The loop includes offset == length, the caret position behind the last
                // character.
                for (int offset = 0; offset <= length; ++offset) {
                    const Answer answer = ask(edit, side, offset, boundary);
                    // The loops are not data rows, so this text is what tells which combination
                    // failed.
                    const QString where = QStringLiteral("boundary %1, side %2, offset %3")
                                              .arg(boundary)
                                              .arg(static_cast<int>(side))
                                              .arg(offset);
                    // All offsets asked for are valid, so neither the -1 of an invalid offset nor
                    // the preset -9 may come back.
                    QVERIFY2(0 <= answer.start && answer.start <= answer.end &&
                                 answer.end <= length,
                             qPrintable(where));
                    QVERIFY2(answer.text ==
                                 edit.text().mid(answer.start, answer.end - answer.start),
                             qPrintable(where));
                    // The end is exclusive, so at offset 49, the length of this text, no segment
                    // could satisfy offset < end. That position is accepted as belonging to the
                    // segment before it.
                    if (side == Side::At && boundary != QAccessible::CharBoundary)
                        QVERIFY2(answer.start <= offset &&
                                     (offset < answer.end || offset == length),
                                 qPrintable(where));
                }
            }
        }
    }

    void readsTheWholeTextAndCaret() {
        QLineEdit edit(QStringLiteral("Abba"));
        edit.setCursorPosition(4);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&edit);
        QCOMPARE(node->role(), QAccessible::EditableText);
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Abba"));
        // An end of -1 stands for the end of the text, so it has to give the same as the explicit
        // 4 below.
        QCOMPARE(node->textInterface()->text(0, -1), QStringLiteral("Abba"));
        QCOMPARE(node->textInterface()->text(0, 4), QStringLiteral("Abba"));
        QCOMPARE(node->textInterface()->characterCount(), 4);
        QCOMPARE(node->textInterface()->cursorPosition(), 4);
    }
};

QTEST_MAIN(TestLineEditAccessible)
#include "test_lineeditaccessible.moc"
