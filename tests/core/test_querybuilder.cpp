// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/QueryBuilder.h"
#include "state/CriteriaMode.h"
#include "state/ProgramState.h"

#include <QTest>

using Kind = ProgramState::CategoryKind;

// Makes the enum known to Qt's type system so that it can be a test column. The macro specialises
// a Qt template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(ProgramState::CategoryKind)

namespace {

// Ten names go in but only the first nine are used, so N9 must not turn up in an expected query.
// The short numbered names make a wrong order easy to spot.
const std::array<QString, 10> placeholderNames{"N0", "N1", "N2", "N3", "N4",
                                               "N5", "N6", "N7", "N8", "N9"};

// The third name holds the apostrophes that must be doubled in SQL, and the sixth is 30 characters
// long. Other is in tenth place and is therefore left out of the list.
const std::array<QString, 10> namesWithApostrophe{
    "Rock",    "Jazz",  "Rock 'n' Roll", "Blues", "Folk", "Contemporary Classical Ambient",
    "Hip-Hop", "World", "Electronic",    "Other"};

} // namespace

// Checks the query text that QueryBuilder makes from the program state, by exact comparison and
// without a database. recordSource() is tested on whole states, while mediaTexts() and
// exclusionList(), which supply parts of such a state, are tested on their own. Because the
// comparison is exact, a change in spacing, order of conditions or quoting fails a test even if
// the SQL means the same.
class TestQueryBuilder : public QObject {
    Q_OBJECT

private slots:
    // Conditions are expected in a fixed order, artist, category, media, joined by AND and
    // followed by the same ORDER BY. An empty text adds no condition.
    void buildsTheRecordSource_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("category");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("expected");

        // These two come from the code under test and serve as input. Their exact text is checked
        // in buildsTheExclusionListInOrderWithoutTheTenthName().
        const QString list = QueryBuilder::exclusionList(placeholderNames);
        const QString listWithApostrophe = QueryBuilder::exclusionList(namesWithApostrophe);
        const Kind single = Kind::SingleName;

        // With no condition at all, the word WHERE must be missing too.
        QTest::newRow("none") << ""
                              << "" << single << ""
                              << "SELECT * FROM Audio ORDER BY Audio.Artist, Audio.Title";
        QTest::newRow("only media")
            << ""
            << "" << single << "Audio.CD = True"
            << "SELECT * FROM Audio WHERE Audio.CD = True ORDER BY Audio.Artist, Audio.Title";
        // The artist is a lower bound and not an exact match: M selects the names that sort at or
        // after M.
        QTest::newRow("only artist")
            << "M"
            << "" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' ORDER BY Audio.Artist, Audio.Title";
        QTest::newRow("only category") << ""
                                       << "Jazz" << single << ""
                                       << "SELECT * FROM Audio WHERE Audio.Category = 'Jazz' ORDER "
                                          "BY Audio.Artist, Audio.Title";
        // The media text can already hold several conditions; its own AND appears in the query
        // unchanged.
        QTest::newRow("artist + media")
            << "M"
            << "" << single << "Audio.LP = True AND Audio.Cassette = True"
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.LP = True AND "
               "Audio.Cassette = True ORDER BY Audio.Artist, Audio.Title";
        QTest::newRow("artist + category")
            << "M"
            << "Jazz" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category = 'Jazz' ORDER BY "
               "Audio.Artist, Audio.Title";
        QTest::newRow("category + media")
            << ""
            << "Jazz" << single << "Audio.CD = True"
            << "SELECT * FROM Audio WHERE Audio.Category = 'Jazz' AND Audio.CD = True ORDER BY "
               "Audio.Artist, Audio.Title";
        QTest::newRow("artist + category + media")
            << "M"
            << "Jazz" << single << "Audio.CD = True"
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category = 'Jazz' AND "
               "Audio.CD = True ORDER BY Audio.Artist, Audio.Title";
        // The kind decides the form of the category condition: a single name gives one equality,
        // the list gives nine inequalities, N0 to N8.
        QTest::newRow("exclusion list + LP")
            << "" << list << Kind::ExclusionList << "Audio.LP = True"
            << "SELECT * FROM Audio WHERE Audio.Category <> 'N0' AND Audio.Category <> 'N1' AND "
               "Audio.Category <> 'N2' AND Audio.Category <> 'N3' AND Audio.Category <> 'N4' AND "
               "Audio.Category <> 'N5' AND Audio.Category <> 'N6' AND Audio.Category <> 'N7' AND "
               "Audio.Category <> 'N8' AND Audio.LP = True ORDER BY Audio.Artist, Audio.Title";
        // The list text already has its apostrophes doubled. Doubling them again would put four
        // marks on each side of the n instead of two.
        QTest::newRow("artist + exclusion list, quotes doubled once")
            << "M" << listWithApostrophe << Kind::ExclusionList << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category <> 'Rock' AND "
               "Audio.Category <> 'Jazz' AND Audio.Category <> 'Rock ''n'' Roll' AND "
               "Audio.Category <> 'Blues' AND Audio.Category <> 'Folk' AND Audio.Category <> "
               "'Contemporary Classical Ambient' AND Audio.Category <> 'Hip-Hop' AND "
               "Audio.Category <> 'World' AND Audio.Category <> 'Electronic' ORDER BY "
               "Audio.Artist, Audio.Title";
        QTest::newRow("artist with an apostrophe")
            << "Sinéad O'Connor"
            << "" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'Sinéad O''Connor' ORDER BY "
               "Audio.Artist, Audio.Title";
        // Each of the four apostrophes is doubled, so the whole input stays one string literal and
        // its OR is compared as plain text.
        QTest::newRow("artist that tries to end the string")
            << "x' OR 'a'='a"
            << "" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'x'' OR ''a''=''a' ORDER BY "
               "Audio.Artist, Audio.Title";
        QTest::newRow("category with apostrophes")
            << ""
            << "Rock 'n' Roll" << single << "Audio.CD = True"
            << "SELECT * FROM Audio WHERE Audio.Category = 'Rock ''n'' Roll' AND Audio.CD = True "
               "ORDER BY Audio.Artist, Audio.Title";
        // Only an empty artist counts as no criterion. Spaces are neither trimmed nor ignored.
        QTest::newRow("artist of spaces only")
            << "   "
            << "" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Artist >= '   ' ORDER BY Audio.Artist, Audio.Title";
        QTest::newRow("25-character single name")
            << ""
            << "Twenty-five characters ok" << single << ""
            << "SELECT * FROM Audio WHERE Audio.Category = 'Twenty-five characters ok' ORDER BY "
               "Audio.Artist, Audio.Title";
        // This name also occurs in namesWithApostrophe, but the kind is a single name, so an
        // equality is expected however long the text is.
        QTest::newRow("30-character single name")
            << "M"
            << "Contemporary Classical Ambient" << single << "Audio.LP = True"
            << "SELECT * FROM Audio WHERE Audio.Artist >= 'M' AND Audio.Category = 'Contemporary "
               "Classical Ambient' AND Audio.LP = True ORDER BY Audio.Artist, Audio.Title";
    }

    // Builds a fresh state for each row, so nothing carries over from the row before. The state
    // holds some criteria in two forms, as text and as names or fields, and both are filled to
    // agree with each other.
    void buildsTheRecordSource() {
        QFETCH(QString, artist);
        QFETCH(QString, category);
        QFETCH(Kind, kind);
        QFETCH(QString, media);
        QFETCH(QString, expected);
        ProgramState state;
        state.ArtistCriteria = artist;
        state.CategoryCriteria = category;
        // Has to fit the category text, since the text alone does not say whether it is one name
        // or a prepared list.
        state.CategoryCriteriaKind = kind;
        // The exclusion list stands for the names it was made from.
        state.CategoryNames = category == QueryBuilder::exclusionList(placeholderNames)
                                  ? placeholderNames
                                  : namesWithApostrophe;
        state.MediaCriteria = media;
        // Derives the field list from the media text so that the table needs no extra column. For
        // "Audio.LP = True AND Audio.Cassette = True" it adds LP and then Cassette.
        for (const char* medium : {"CD", "LP", "Cassette"}) {
            if (media.contains(QStringLiteral("Audio.%1 = True").arg(QLatin1String(medium))))
                state.MediaCriteriaFields << QLatin1String(medium);
        }
        // Neither the formula nor the dialog mode has a part in the query.
        state.MediaFormula = QStringLiteral("{Audio.CD} = True");
        // Set to a real mode on every row, including those without media, so a query that depended
        // on it would differ from the expected text.
        state.CriteriaMode = CriteriaMode::Media;
        QCOMPARE(QueryBuilder::recordSource(state), expected);
    }

    // Covers all 2 x 2 x 2 = 8 combinations. The two texts state the same conditions, but the
    // formula puts each field name in braces.
    void buildsTheMediaTexts_data() {
        QTest::addColumn<bool>("cd");
        QTest::addColumn<bool>("lp");
        QTest::addColumn<bool>("cassette");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("formula");
        // Nothing chosen gives two empty texts, which recordSource() can then treat as no media
        // condition.
        QTest::newRow("nothing") << false << false << false << ""
                                 << "";
        QTest::newRow("CD") << true << false << false << "Audio.CD = True"
                            << "{Audio.CD} = True";
        QTest::newRow("LP") << false << true << false << "Audio.LP = True"
                            << "{Audio.LP} = True";
        QTest::newRow("Cassette") << false << false << true << "Audio.Cassette = True"
                                  << "{Audio.Cassette} = True";
        QTest::newRow("CD, LP") << true << true << false << "Audio.CD = True AND Audio.LP = True"
                                << "{Audio.CD} = True AND {Audio.LP} = True";
        // Leaving out the middle medium must not leave a doubled or stray AND.
        QTest::newRow("CD, Cassette")
            << true << false << true << "Audio.CD = True AND Audio.Cassette = True"
            << "{Audio.CD} = True AND {Audio.Cassette} = True";
        QTest::newRow("LP, Cassette")
            << false << true << true << "Audio.LP = True AND Audio.Cassette = True"
            << "{Audio.LP} = True AND {Audio.Cassette} = True";
        // The order is CD, LP, Cassette in both texts.
        QTest::newRow("CD, LP, Cassette")
            << true << true << true
            << "Audio.CD = True AND Audio.LP = True AND Audio.Cassette = True"
            << "{Audio.CD} = True AND {Audio.LP} = True AND {Audio.Cassette} = True";
    }

    // One call returns both texts, so each row checks that they agree on the chosen media.
    void buildsTheMediaTexts() {
        QFETCH(bool, cd);
        QFETCH(bool, lp);
        QFETCH(bool, cassette);
        QFETCH(QString, criteria);
        QFETCH(QString, formula);
        const QueryBuilder::MediaTexts texts = QueryBuilder::mediaTexts(cd, lp, cassette);
        QCOMPARE(texts.criteria, criteria);
        QCOMPARE(texts.formula, formula);
    }

    // The list starts with a quoted name and has no column name before it, so it is not a complete
    // condition by itself. Nine names are joined by eight separators, each of which repeats the
    // column and the <> sign.
    void buildsTheExclusionListInOrderWithoutTheTenthName() {
        QCOMPARE(QueryBuilder::exclusionList(namesWithApostrophe),
                 QStringLiteral("'Rock' AND Audio.Category <> 'Jazz' AND Audio.Category <> "
                                "'Rock ''n'' Roll' AND Audio.Category <> 'Blues' AND "
                                "Audio.Category <> 'Folk' AND Audio.Category <> 'Contemporary "
                                "Classical Ambient' AND Audio.Category <> 'Hip-Hop' AND "
                                "Audio.Category <> 'World' AND Audio.Category <> 'Electronic'"));
        // Empty names stay in the list as empty strings, so the list keeps its nine entries.
        std::array<QString, 10> blanks{};
        // Gives the tenth place the only visible text, so using it by mistake would show up at
        // once among the empty strings.
        blanks.at(9) = QStringLiteral("Other");
        // Expects nine empty literals. Dropping blank names would shorten the list, and dropping
        // all of them would leave nothing to compare the category with.
        QCOMPARE(QueryBuilder::exclusionList(blanks),
                 QStringLiteral("'' AND Audio.Category <> '' AND Audio.Category <> '' AND "
                                "Audio.Category <> '' AND Audio.Category <> '' AND "
                                "Audio.Category <> '' AND Audio.Category <> '' AND "
                                "Audio.Category <> '' AND Audio.Category <> ''"));
    }
};

// A core application without a GUI is enough, as these tests only compare strings.
QTEST_GUILESS_MAIN(TestQueryBuilder)
#include "test_querybuilder.moc"
