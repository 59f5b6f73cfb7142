// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueGenerator.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

#include <QStringList>
#include <random>

namespace {

// Creates a catalogue, fills its Audio table with pseudo-random records in one transaction, then
// opens the file again and compacts it. One generator, seeded by the caller, is passed by
// reference through the helpers, so the order of the draws is part of the result: a draw added,
// removed or moved shifts those after it. The word lists are indexed by these draws, so changing
// their length or order also changes the file a seed gives.
const QStringList firstNames = {"Miles",  "Nina",   "John",      "Ella",    "Björk",
                                "Sinéad", "Léa",    "Zoë",       "Ryūichi", "Astrud",
                                "Fela",   "Aretha", "Jóhann",    "Édith",   "Kurt",
                                "Dolly",  "Ólafur", "Françoise", "Søren",   "Małgorzata"};
const QStringList lastNames = {
    "Davis",    "Simone",   "Coltrane", "Fitzgerald", "Guðmundsdóttir", "O'Connor", "Ní Mhaonaigh",
    "Sakamoto", "Gilberto", "Kuti",     "Franklin",   "Jóhannsson",     "Piaf",     "Cobain",
    "Parton",   "Arnalds",  "Hardy",    "D'Angelo",   "Ødegaard",       "Wąs"};
const QStringList bandWords = {
    "Sigur Rós",  "Motörhead", "Guns N' Roses", "Mötley Crüe", "Beatles",     "Kinks",
    "Smiths",     "Cure",      "Pogues",        "Dubliners",   "Röyksopp",    "Kraftwerk",
    "Ramones",    "Pixies",    "Björn's Band",  "Hüsker Dü",   "Queensrÿche", "Blue Öyster Cult",
    "Mahavishnu", "Can"};
const QStringList titleWords = {"Kind",   "Blue", "Night", "Ágætis", "Byrjun",  "Love",
                                "Don't",  "Stop", "Heart", "Rain",   "Éternel", "Summer",
                                "Winter", "Road", "Home",  "Dreams", "Fire",    "Water",
                                "Golden", "Hour", "Live",  "at",     "the",     "Opera",
                                "Ça",     "Va",   "Ocean", "Rêve",   "Echoes",  "Silence"};
const QStringList categories = {"Rock",    "Jazz",    "Classical", "Blues",     "Folk",
                                "Country", "Hip-Hop", "World",     "Electronic"};
// None of these equals an entry of categories; "rock" differs from "Rock" by letter case alone.
const QStringList strayCategories = {"Polka", "Skiffle", "Other", "rock", ""};

QString letterCase(QString name, std::mt19937_64& random) {
    // Of the ten values 0 gives lower case, 1 upper case, and the other eight leave the name as it
    // is.
    const int pick = int(random() % 10);
    if (pick == 0)
        return name.toLower();
    if (pick == 1)
        return name.toUpper();
    return name;
}

// The index alone seeds the choice of words, while the shared generator decides only the letter
// case, so one artist can appear in several cases but not under different words.
QString artistName(int index, std::mt19937_64& random) {
    std::mt19937_64 own(quint64(index) * 7919u + 17u); // one artist keeps one spelling
    const int form = int(own() % 3);
    QString name;
    if (form == 0)
        name = QStringLiteral("The ") + bandWords.at(int(own() % bandWords.size()));
    else
        name = firstNames.at(int(own() % firstNames.size())) + u' ' +
               lastNames.at(int(own() % lastNames.size()));
    // Two indexes can draw the same words; the number keeps their names apart.
    name += QStringLiteral(" %1").arg(index);
    return letterCase(name, random);
}

QString title(std::mt19937_64& random) {
    // One to four words, and the same word may come up twice in a title.
    const int words = 1 + int(random() % 4);
    QStringList parts;
    for (int i = 0; i < words; ++i)
        parts << titleWords.at(int(random() % titleWords.size()));
    return parts.join(u' ');
}

} // namespace

void CatalogueGenerator::write(const QString& path, const QString& schemaSql, int records,
                               quint64 seed) {
    Database::createCatalogue(path, schemaSql);
    {
        // The inner block closes this connection before the file is opened a second time.
        Database db(path, CatalogueTable::shape());
        insertRecords(db, records, seed);
    }
    // Opening again places the rows just written in the order table, as the program would.
    Database settled(path, CatalogueTable::shape());
    // Written one by one through the program, rows are placed as they are saved; written in
    // bulk, the triggers' notes of every row are left behind as free pages, which no file in
    // use holds. Compacting takes them back, as the program's Compact File would.
    settled.execute(QStringLiteral("VACUUM"),
                    QStringLiteral("The benchmark catalogue could not be compacted"));
}

void CatalogueGenerator::insertRecords(Database& db, int records, quint64 seed) {
    std::mt19937_64 random(seed);
    // A few artists with very many releases, most with a handful.
    const int artists = std::max(1, records / 8);
    std::discrete_distribution<int> prolific({60, 30, 10});
    // Without a transaction around the loop SQLite would commit each insert by itself, which is
    // far slower.
    db.BeginTransaction();
    SqlStatement insert(db.handle(),
                        QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, "
                                       "Cassette) VALUES (?, ?, ?, ?, ?, ?)"),
                        QStringLiteral("The benchmark catalogue could not be written"));
    for (int i = 0; i < records; ++i) {
        const int band = prolific(random);
        // The pools overlap, as each starts at artist 0. With 80000 records there are 10000
        // artists: about 60% of the records draw from all of them, 30% from the first 200 and 10%
        // from the first 20, so the lowest indexes gather the most releases.
        const int pool = band == 0 ? artists : band == 1 ? std::max(1, artists / 50) : 20;
        const int artist = int(random() % quint64(pool));
        // The bits 1, 2 and 4 stand for CD, LP and Cassette: 5 sets CD and Cassette, 0 sets none.
        const int media = int(random() % 8); // every combination, none included
        const bool stray = random() % 30 == 0;
        const QString category = stray ? strayCategories.at(int(random() % strayCategories.size()))
                                       : categories.at(int(random() % categories.size()));
        // The braces fix the evaluation from left to right, so the artist's draw comes before the
        // title's. As plain function arguments their order would be up to the compiler, and so
        // would the file.
        insert.bindAll({artistName(artist, random), title(random), category, (media & 1) != 0,
                        (media & 2) != 0, (media & 4) != 0});
        insert.step();
        // SQLite refuses new values for a statement that has been stepped and not reset.
        insert.reset();
    }
    db.CommitTransaction();
}
