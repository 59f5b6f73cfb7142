// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/ReportFormula.h"
#include "state/ProgramState.h"

#include <QTest>

namespace {

using Kind = ProgramState::CategoryKind;

// Fills the ten category names and the five criteria fields; the rest of ProgramState keeps its
// defaults. The first nine names come in the order that nineExclusions lists them, so a name
// changed or moved here must change there too.
ProgramState stateWith(const QString& artist, const QString& category, Kind kind,
                       const QString& media, const QString& mediaFormula) {
    ProgramState state;
    const char* names[] = {"Rock", "Jazz",  "Rock 'n' Roll", "Blues",    "Folk",
                           "Soul", "World", "Pop",           "Classical"};
    // The bound 9 is the length of names; slot 9, the tenth, is set on its own below.
    for (int i = 0; i < 9; ++i)
        state.CategoryNames[size_t(i)] = QString::fromLatin1(names[i]);
    // "Other" appears in none of the expected exclusion formulas, so a formula built from all ten
    // names instead of the first nine would fail the comparison.
    state.CategoryNames[9] = QStringLiteral("Other");
    state.ArtistCriteria = artist;
    state.CategoryCriteria = category;
    state.CategoryCriteriaKind = kind;
    state.MediaCriteria = media;
    state.MediaFormula = mediaFormula;
    return state;
}

// The list the criteria dialog stores for the tenth category.
const QString exclusionList = QStringLiteral(
    "'Rock' AND Audio.Category <> 'Jazz' AND Audio.Category <> 'Rock ''n'' Roll' AND "
    "Audio.Category <> 'Blues' AND Audio.Category <> 'Folk' AND Audio.Category <> 'Soul' AND "
    "Audio.Category <> 'World' AND Audio.Category <> 'Pop' AND Audio.Category <> 'Classical'");

// What an exclusion list must turn into. The field stands in braces in every condition, the first
// name gets a whole condition of its own instead of the bare 'Rock' that opens exclusionList, and
// the apostrophes inside a name are doubled.
const QString nineExclusions =
    QStringLiteral("{Audio.Category} <> 'Rock' AND {Audio.Category} <> 'Jazz' AND "
                   "{Audio.Category} <> 'Rock ''n'' Roll' AND {Audio.Category} <> 'Blues' AND "
                   "{Audio.Category} <> 'Folk' AND {Audio.Category} <> 'Soul' AND "
                   "{Audio.Category} <> 'World' AND {Audio.Category} <> 'Pop' AND "
                   "{Audio.Category} <> 'Classical'");

} // namespace

// Compares the formula text character by character, so blanks, quotes and the order of the
// conditions all count. forCurrentArtist takes one artist and gives a closed range;
// forSelectionCriteria takes a whole ProgramState and joins only the criteria that are filled in.
class TestReportFormula : public QObject {
    Q_OBJECT

private slots:
    void currentArtist_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("formula");
        // The upper bound is the artist with Z appended, so an empty artist leaves just 'Z'.
        QTest::newRow("empty artist: everything before Z")
            << ""
            << "{Audio.Artist} >= '' AND {Audio.Artist} < 'Z'";
        QTest::newRow("plain artist") << "ABBA"
                                      << "{Audio.Artist} >= 'ABBA' AND {Audio.Artist} < 'ABBAZ'";
        QTest::newRow("apostrophe inside")
            << "Guns N' Roses"
            << "{Audio.Artist} >= 'Guns N'' Roses' AND {Audio.Artist} < 'Guns N'' RosesZ'";
        // The Z belongs to the value, before the closing quote: Bands' is doubled to Bands'' and
        // ends as 'Bands''Z'.
        QTest::newRow("apostrophe at the end, Z inside the literal")
            << "Bands'"
            << "{Audio.Artist} >= 'Bands''' AND {Audio.Artist} < 'Bands''Z'";
        // The value holds four apostrophes and each comes out doubled, so the whole text stays one
        // literal in both bounds.
        QTest::newRow("a value cannot add conditions")
            << "x' OR 'a' = 'a"
            << "{Audio.Artist} >= 'x'' OR ''a'' = ''a' AND {Audio.Artist} < 'x'' OR ''a'' = ''aZ'";
    }

    void currentArtist() {
        QFETCH(QString, artist);
        QFETCH(QString, formula);
        QCOMPARE(ReportFormula::forCurrentArtist(artist), formula);
    }

    void selectionCriteria_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("category");
        // The kind travels through the table as an int and is cast back to Kind in
        // selectionCriteria.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("mediaFormula");
        QTest::addColumn<QString>("formula");

        const int single = int(Kind::SingleName);
        const int list = int(Kind::ExclusionList);
        // The same media choice in its two stored forms. Only the one with braces may reach the
        // formula, which is why the rows below give both and expect the second.
        const QString cdLp = QStringLiteral("Audio.CD = True AND Audio.LP = True");
        const QString cdLpFormula = QStringLiteral("{Audio.CD} = True AND {Audio.LP} = True");

        // Nothing chosen gives an empty formula, not a condition that is true for every record.
        QTest::newRow("no criterion: all records") << ""
                                                   << "" << single << ""
                                                   << ""
                                                   << "";
        // Here the artist sets a lower bound alone; the upper bound with Z belongs to
        // forCurrentArtist.
        QTest::newRow("artist only") << "M"
                                     << "" << single << ""
                                     << ""
                                     << "{Audio.Artist} >= 'M'";
        QTest::newRow("artist with an apostrophe") << "O'Connor"
                                                   << "" << single << ""
                                                   << ""
                                                   << "{Audio.Artist} >= 'O''Connor'";
        QTest::newRow("media only") << ""
                                    << "" << single << "Audio.LP = True"
                                    << "{Audio.LP} = True"
                                    << "{Audio.LP} = True";
        QTest::newRow("single category only") << ""
                                              << "Jazz" << single << ""
                                              << ""
                                              << "{Audio.Category} = 'Jazz'";
        QTest::newRow("category name with an apostrophe") << ""
                                                          << "Rock 'n' Roll" << single << ""
                                                          << ""
                                                          << "{Audio.Category} = 'Rock ''n'' Roll'";
        QTest::newRow("media then category, no leading AND")
            << ""
            << "Jazz" << single << cdLp << cdLpFormula
            << "{Audio.CD} = True AND {Audio.LP} = True AND {Audio.Category} = 'Jazz'";
        // All three criteria together fix their order: artist, media, category, with one AND
        // between neighbours.
        QTest::newRow("artist, media, category")
            << "M"
            << "Jazz" << single << "Audio.CD = True"
            << "{Audio.CD} = True"
            << "{Audio.Artist} >= 'M' AND {Audio.CD} = True AND {Audio.Category} = 'Jazz'";
        QTest::newRow("artist and category, no trailing AND")
            << "M"
            << "Jazz" << single << ""
            << ""
            << "{Audio.Artist} >= 'M' AND {Audio.Category} = 'Jazz'";
        QTest::newRow("artist and media, no trailing AND")
            << "M"
            << "" << single << "Audio.CD = True"
            << "{Audio.CD} = True"
            << "{Audio.Artist} >= 'M' AND {Audio.CD} = True";
        QTest::newRow("exclusion list: nine names from CategoryNames")
            << "" << exclusionList << list << ""
            << "" << nineExclusions;
        // The kind decides, not the text: "Other" marked as a list gives the nine exclusions, none
        // of them built from the criterion's own words.
        QTest::newRow("exclusion list whatever its text") << ""
                                                          << "Other" << list << ""
                                                          << "" << nineExclusions;
        QTest::newRow("exclusion list after artist and media")
            << "A" << exclusionList << list << "Audio.Cassette = True"
            << "{Audio.Cassette} = True"
            << "{Audio.Artist} >= 'A' AND {Audio.Cassette} = True AND " + nineExclusions;
        // The counterpart: a long text marked as a single name must not be taken for a list
        // because of its length.
        QTest::newRow("a long single name stays one name")
            << ""
            << "A Category Name Of Thirty Letters" << single << ""
            << ""
            << "{Audio.Category} = 'A Category Name Of Thirty Letters'";
    }

    void selectionCriteria() {
        QFETCH(QString, artist);
        QFETCH(QString, category);
        QFETCH(int, kind);
        QFETCH(QString, media);
        QFETCH(QString, mediaFormula);
        QFETCH(QString, formula);
        QCOMPARE(ReportFormula::forSelectionCriteria(
                     stateWith(artist, category, Kind(kind), media, mediaFormula)),
                 formula);
    }
};

// No application object is made; these tests only build and compare strings.
QTEST_APPLESS_MAIN(TestReportFormula)
#include "test_reportformula.moc"
