// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/TextOrder.h"
#include "reporting/engine/Formula.h"
#include "reporting/engine/FormulaError.h"
#include "support/AudioFormulaFields.h"

#include <QTest>
#include <sqlite3.h>

namespace {

// Tests the formula language of the report's selection: which records a formula keeps, how a
// faulty one is refused, and whether its text comparison agrees with the order of the catalogue's
// sort keys. A formula is compiled against the table name Audio and the shared field list, then
// applied to a record given as a list of values in the order of those fields. Faulty formulas must
// throw from the constructor, with a reason and a position counted from 1. The comparison tests
// take SQLite itself as the reference by letting it compare the sort keys as blobs.
QVariantList record(const QString& artist, const QVariant& category, bool cd, bool lp,
                    bool cassette) {
    return {artist, QStringLiteral("A Title"), category, cd, lp, cassette};
}

// The order SQLite gives the texts' sort keys, as the catalogue's index holds them: -1, 0 or 1.
int sqliteOrder(const QString& a, const QString& b) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* statement = nullptr;
    // Numbered parameters let each key be bound once and used in both comparisons.
    sqlite3_prepare_v2(db, "SELECT CASE WHEN ?1 = ?2 THEN 0 WHEN ?1 < ?2 THEN -1 ELSE 1 END", -1,
                       &statement, nullptr);
    const QByteArray left = TextOrder::sortKey(a);
    const QByteArray right = TextOrder::sortKey(b);
    // Bound as blobs, the keys are compared byte by byte, with no text collation taking part.
    sqlite3_bind_blob(statement, 1, left.constData(), int(left.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 2, right.constData(), int(right.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    const int order = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return order;
}

int sign(int value) {
    // Comparison functions promise only a sign, not a size: -5 becomes 0 - 1 = -1, 7 becomes 1 - 0
    // = 1, and 0 stays 0.
    return (value > 0) - (value < 0);
}

} // namespace

class TestFormula : public QObject {
    Q_OBJECT

private slots:
    // The expected orders below are the root order's, whatever the user's language.
    void initTestCase() { TextOrder::useLocale(QString()); }

    void selects_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("selected");

        // This record has a CD and a cassette but no LP; the expected results below rest on that.
        const QVariantList abba = record("ABBA", "Pop", true, false, true);
        // The null category makes comparisons with it unknown, apart from the <> cases covered
        // below. This record has only an LP, the reverse of the one above.
        const QVariantList unnamed = record("Zappa", QVariant(), false, true, false);

        QTest::newRow("empty formula keeps all") << "" << abba << true;
        QTest::newRow("blank formula keeps all") << "  \t " << abba << true;
        QTest::newRow("equal ignores ASCII case") << "{Audio.Artist} = 'abba'" << abba << true;
        QTest::newRow("field names ignore case") << "{audio.artist} = 'ABBA'" << abba << true;
        QTest::newRow("keywords ignore case")
            << "{Audio.CD} = true and {Audio.Cassette} = TRUE" << abba << true;
        QTest::newRow("not equal") << "{Audio.Category} <> 'Pop'" << abba << false;
        // A text sorts after any shorter text it begins with, so ABBA comes after 'ab'.
        QTest::newRow("at or after") << "{Audio.Artist} >= 'ab'" << abba << true;
        QTest::newRow("before") << "{Audio.Artist} < 'ABBAZ'" << abba << true;
        QTest::newRow("not before itself") << "{Audio.Artist} < 'abba'" << abba << false;
        QTest::newRow("after") << "{Audio.Artist} > 'ABB'" << abba << true;
        QTest::newRow("at or before") << "{Audio.Artist} <= 'abba'" << abba << true;
        // This is the shape of a range for one artist: from the name itself up to, but not
        // including, the name with a Z added.
        QTest::newRow("current artist range keeps the artist")
            << "{Audio.Artist} >= 'ABBA' AND {Audio.Artist} < 'ABBAZ'" << abba << true;
        // ACDC passes the lower bound AB but fails the upper one, as C sorts after the B in ABZ.
        QTest::newRow("current artist range drops others")
            << "{Audio.Artist} >= 'AB' AND {Audio.Artist} < 'ABZ'"
            << record("ACDC", "Rock", 1, 0, 0) << false;
        QTest::newRow("doubled apostrophe is one")
            << "{Audio.Artist} = 'Guns N'' Roses'" << record("Guns N' Roses", "Rock", 1, 0, 0)
            << true;
        // The three apostrophes at the end are a doubled one, which stands for one in the text,
        // and the one that closes it. The artist equals the lower bound and is shorter than the
        // upper one, so both conditions hold.
        QTest::newRow("text that ends in an apostrophe")
            << "{Audio.Artist} >= 'Bands''' AND {Audio.Artist} < 'Bands''Z'"
            << record("Bands'", "Rock", 1, 0, 0) << true;
        QTest::newRow("yes/no = True") << "{Audio.CD} = True" << abba << true;
        QTest::newRow("yes/no = False") << "{Audio.LP} = False" << abba << true;
        QTest::newRow("yes/no <> True") << "{Audio.LP} <> True" << abba << true;
        QTest::newRow("yes/no on its own") << "{Audio.Cassette}" << abba << true;
        QTest::newRow("AND of media") << "{Audio.CD} = True AND {Audio.LP} = True" << abba << false;
        QTest::newRow("OR") << "{Audio.LP} = True OR {Audio.Artist} = 'ABBA'" << abba << true;
        // Read as (LP AND CD) OR Cassette this is false OR true, so the record is kept. Grouped
        // the other way, as in the next case, the false LP would drop it.
        QTest::newRow("AND binds tighter than OR")
            << "{Audio.LP} = True AND {Audio.CD} = True OR {Audio.Cassette} = True" << abba << true;
        QTest::newRow("parentheses regroup")
            << "{Audio.LP} = True AND ({Audio.CD} = True OR {Audio.Cassette} = True)" << abba
            << false;
        QTest::newRow("NOT") << "NOT {Audio.LP} = True" << abba << true;
        QTest::newRow("NOT NOT") << "NOT NOT {Audio.CD}" << abba << true;
        // The parentheses give a Yes/No value, which can itself be compared: true = true keeps the
        // record.
        QTest::newRow("comparison of conditions")
            << "({Audio.Artist} = 'ABBA') = {Audio.CD}" << abba << true;
        QTest::newRow("True alone") << "True" << abba << true;
        QTest::newRow("False alone") << "False" << abba << false;
        QTest::newRow("empty field is never equal")
            << "{Audio.Category} = 'Pop'" << unnamed << false;
        // A record without a category is none of the named categories.
        QTest::newRow("empty field differs from every text")
            << "{Audio.Category} <> 'Pop'" << unnamed << true;
        // The exception for <> holds against a written text only. With a field on the other side
        // the missing value stays unknown, and an unknown result does not select the record.
        QTest::newRow("empty field against a field stays unknown")
            << "{Audio.Category} <> {Audio.Artist}" << unnamed << false;
        // If a missing value made the comparison plain false, NOT would turn it into true and keep
        // the record.
        QTest::newRow("NOT of unknown stays unknown")
            << "NOT {Audio.Category} = 'Pop'" << unnamed << false;
        QTest::newRow("unknown OR true is true")
            << "{Audio.Category} = 'Pop' OR {Audio.LP} = True" << unnamed << true;
        // The category is unknown but the CD is false, and false decides an AND whatever the other
        // side is. NOT then gives true.
        QTest::newRow("unknown AND false is false, NOT makes it true")
            << "NOT ({Audio.Category} = 'Pop' AND {Audio.CD} = True)" << unnamed << true;
        // The record is Pop, so the first condition holds and the second fails; one named category
        // is enough to drop it.
        QTest::newRow("other category excludes named ones")
            << "{Audio.Category} <> 'Rock' AND {Audio.Category} <> 'Pop'" << abba << false;
        QTest::newRow("accented letters ignore case")
            << QString::fromUtf8("{Audio.Artist} = 'ÄRZTE'")
            << record(QString::fromUtf8("ärzte"), "Rock", 1, 0, 0) << true;
        QTest::newRow("accents still count")
            << QString::fromUtf8("{Audio.Artist} = 'Arzte'")
            << record(QString::fromUtf8("Ärzte"), "Rock", 1, 0, 0) << false;
        QTest::newRow("accented letters sort beside their base letter")
            << QString::fromUtf8("{Audio.Artist} < 'B'")
            << record(QString::fromUtf8("Ärzte"), "Rock", 1, 0, 0) << true;

        // Long and deep formulas, as a template written by hand may hold.
        const QString cd = QStringLiteral("{Audio.CD} = True");
        // 100 levels is the deepest nesting accepted; the same formula with 101 is among the
        // rejected ones below.
        QTest::newRow("100 nested parentheses")
            << QString(100, u'(') + cd + QString(100, u')') << abba << true;
        QTest::newRow("100 NOTs") << QStringLiteral("NOT ").repeated(100) + cd << abba << true;
        // Only nesting is limited, not length: a chain of one operator must neither be refused nor
        // use up the stack.
        QTest::newRow("100,000 conditions joined by AND")
            << QStringList(100000, cd).join(QStringLiteral(" AND ")) << abba << true;
        QTest::newRow("100,000 conditions joined by AND, the last false")
            << QStringList(100000, cd).join(QStringLiteral(" AND ")) + " AND {Audio.LP} = True"
            << abba << false;
        // The first 100,000 conditions are false for this record, so the result depends on
        // evaluation reaching the very last one.
        QTest::newRow("100,000 conditions joined by OR, only the last true")
            << QStringList(100000, QStringLiteral("{Audio.LP} = True")).join(" OR ") + " OR " + cd
            << abba << true;
    }

    void selects() {
        QFETCH(QString, formula);
        QFETCH(QVariantList, values);
        QFETCH(bool, selected);
        const Formula compiled(formula, QStringLiteral("Audio"), audioFields);
        // selects() answers only yes or no, so an unknown result shows up here as false.
        QCOMPARE(compiled.selects(values), selected);
    }

    void rejects_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("reason");

        // Positions count from 1: "{Audio.CD} = True AND " is 22 characters long, so the unknown
        // field starts at 23.
        QTest::newRow("unknown field")
            << "{Audio.CD} = True AND {Audio.Artst} = 'A'" << 23 << "unknown field {Audio.Artst}";
        QTest::newRow("unknown table")
            << "{Music.Artist} = 'A'" << 1
            << "unknown table Music in {Music.Artist}; the report reads table Audio";
        QTest::newRow("reference without table")
            << "{Artist} = 'A'" << 1 << "a field is written as {Table.Field}, not {Artist}";
        QTest::newRow("unclosed reference")
            << "{Audio.Artist = 'A'" << 1 << "the field reference has no closing }";
        QTest::newRow("unclosed text") << "{Audio.Artist} = 'A AND True" << 18
                                       << "the text that starts here has no closing apostrophe";
        // The apostrophe after N closes the text, so the error lands on the word Roses at 27 and
        // not on the last apostrophe, which opens a text that never ends.
        QTest::newRow("single apostrophe inside text")
            << "{Audio.Artist} = 'Guns N' Roses'" << 27
            << "\"Roses\" is not a word of the formula language; texts are written between "
               "apostrophes";
        QTest::newRow("unknown character")
            << "{Audio.Artist} == 'A'" << 17
            << "expected a field, a text in apostrophes, True, False or (, found \"=\"";
        QTest::newRow("stray symbol")
            << "{Audio.CD} = True & {Audio.LP}" << 19 << "unexpected character \"&\"";
        // The formula is 18 characters long, and an error at its end is placed one past the last
        // character.
        QTest::newRow("missing operand") << "{Audio.Artist} >= " << 19
                                         << "expected a field, a text in apostrophes, True, False "
                                            "or (, found the end of the formula";
        QTest::newRow("dangling AND") << "{Audio.CD} = True AND" << 22
                                      << "expected a field, a text in apostrophes, True, False or "
                                         "(, found the end of the formula";
        QTest::newRow("missing join")
            << "{Audio.CD} = True {Audio.LP} = True" << 19
            << "{Audio.LP} cannot follow a complete condition; join conditions with AND or OR";
        QTest::newRow("unclosed parenthesis")
            << "({Audio.CD} = True" << 19
            << "expected ) to close the ( at position 1, found the end of the formula";
        // When the operand types do not fit, the position is that of the operator: the field takes
        // 10 characters and a space follows, so = stands at 12. The reason names the left
        // operand's type first.
        QTest::newRow("text compared with yes/no")
            << "{Audio.CD} = 'Yes'" << 12 << "a Yes/No value cannot be compared with a text";
        QTest::newRow("yes/no field compared with text field")
            << "{Audio.Artist} = {Audio.LP}" << 16
            << "a text cannot be compared with a Yes/No value";
        QTest::newRow("ordering of yes/no")
            << "{Audio.CD} >= True" << 12 << "Yes/No values are compared only with = or <>, not >=";
        QTest::newRow("text as a condition")
            << "{Audio.Artist}" << 1
            << "a text is not a condition by itself; compare it with =, <>, <, <=, > or >=";
        QTest::newRow("text joined with AND")
            << "{Audio.CD} = True AND 'ABBA'" << 23
            << "a text is not a condition by itself; compare it with =, <>, <, <=, > or >=";

        const QString cd = QStringLiteral("{Audio.CD} = True");
        const QString tooDeep = QStringLiteral("parentheses and NOT nest more than 100 deep here; "
                                               "write the formula with fewer levels");
        // The error points at the first parenthesis over the limit, the 101st character, however
        // many more follow.
        QTest::newRow("101 nested parentheses")
            << QString(101, u'(') + cd + QString(101, u')') << 101 << tooDeep;
        QTest::newRow("2,669 nested parentheses")
            << QString(2669, u'(') + cd + QString(2669, u')') << 101 << tooDeep;
        // Each "NOT " takes four characters, so the 101st begins at 100 * 4 + 1 = 401.
        QTest::newRow("101 NOTs") << QStringLiteral("NOT ").repeated(101) + cd << 401 << tooDeep;
        QTest::newRow("75,000 NOTs")
            << QStringLiteral("NOT ").repeated(75000) + cd << 401 << tooDeep;
        // NOT and parentheses share one limit. Fifty repeats of "NOT (" use up 100 levels and 250
        // characters, so the NOT of the 51st, at 251, is refused.
        QTest::newRow("NOT and parentheses together")
            << QStringLiteral("NOT (").repeated(51) + cd + QString(51, u')') << 251 << tooDeep;
    }

    void rejects() {
        QFETCH(QString, formula);
        QFETCH(int, position);
        QFETCH(QString, reason);
        try {
            // The temporary is enough, as errors must come from the constructor; the line after it
            // is reached only when nothing was thrown.
            Formula(formula, QStringLiteral("Audio"), audioFields);
            QFAIL("the formula was accepted");
        } catch (const FormulaError& error) {
            QCOMPARE(error.reason(), reason);
            QCOMPARE(error.position(), position);
            // The full message is built from the two parts checked above, so a change to its
            // wording has to be made here too.
            QCOMPARE(error.description(),
                     QStringLiteral("The selection formula has an error at position %1: %2.")
                         .arg(position)
                         .arg(reason));
        }
    }

    // The report must select and group exactly as the catalogue orders its records.
    void comparesAsTheCatalogue_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The pairs only name what to compare; no expected order is written down, since SQLite
        // supplies it. Among them are an empty text, letter case, accents, and signs that sort
        // around letters.
        const char* pairs[][2] = {
            {"abba", "ABBA"},
            {"ABBA", "abbaz"},
            {"a", "B"},
            {"Z", "a"},
            {"z", "_"},
            {"Z", "_"},
            {"[", "a"},
            {"[", "A"},
            {"", "a"},
            {"", ""},
            {"Ärzte", "ärzte"},
            {"Ärzte", "Zappa"},
            {"é", "E"},
            {"ß", "ss"},
            {"\xef\xbf\xbd", "\xf0\x9f\x8e\xb8"},
            {"\xf0\x9f\x8e\xb8", "\xef\xbc\xa1"},
            {"Guns N' Roses", "Guns N Roses"},
            {"ABC", "ab"},
        };
        for (const auto& pair : pairs)
            QTest::newRow(pair[0]) << QString::fromUtf8(pair[0]) << QString::fromUtf8(pair[1]);
        // The explicit length keeps the NUL and what follows it; without it the text would end at
        // the NUL and both sides would be plain "ab".
        QTest::newRow("NUL ends the comparison")
            << QString::fromUtf8("ab\0x", 4) << QString::fromUtf8("ab\0y", 4);
        QTest::newRow("NUL against a letter")
            << QString::fromUtf8("ab\0", 3) << QString::fromUtf8("abc", 3);
    }

    void comparesAsTheCatalogue() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Both directions are checked, so a comparison that called a pair smaller either way round
        // would fail.
        QCOMPARE(sign(TextOrder::compare(a, b)), sqliteOrder(a, b));
        QCOMPARE(sign(TextOrder::compare(b, a)), sqliteOrder(b, a));
        // The UTF-8 variant has to give the same order as the one for QString, so it is held to
        // the same reference.
        QCOMPARE(sign(TextOrder::compareUtf8(a.toUtf8(), b.toUtf8())), sqliteOrder(a, b));
    }
};

QTEST_APPLESS_MAIN(TestFormula)
#include "test_formula.moc"
