// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"
#include "platform/database/RecordSet.h"
#include "platform/database/SqlStatement.h"
#include "platform/database/TextOrder.h"
#include "records/CatalogueTable.h"
#include "records/CategoryField.h"
#include "reporting/ReportFormula.h"
#include "reporting/engine/Formula.h"
#include "reporting/engine/FormulaError.h"
#include "reporting/engine/FormulaSql.h"
#include "reporting/engine/ReportRows.h"
#include "selection/QueryBuilder.h"
#include "state/ProgramState.h"
#include "support/ProgramFolder.h"
#include "support/SelectionText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Checks that a selection formula translated to SQL keeps the same rows as the formula's own
// evaluation, and as the record list where both start from the same criteria. One catalogue is
// created, seeded and opened again before the first test, and most tests read that shared copy.
// Each check collects row numbers in ascending order from two or three sources and compares the
// lists. The last tests look at SQLite's query plan instead, to make sure that reports follow an
// index and do not sort.
const char* const categoryNames[] = {"Rock", "Jazz",  "Rock 'n' Roll", "Blues",    "Folk",
                                     "Soul", "World", "Pop",           "Classical"};

// Texts that put the comparison's corners to the test: letter case, apostrophes, the empty
// text, non-ASCII letters (which NOCASE does not fold), characters sorting after Z.
const QStringList texts = {"",
                           "ABBA",
                           "abba",
                           "ABBAZ",
                           "abbaz",
                           "Abbey",
                           "Guns N' Roses",
                           "guns n' roses",
                           "Bands'",
                           "Bands' Other",
                           "M",
                           "m",
                           "Miles Davis",
                           "O'Connor",
                           "Rock",
                           "rock",
                           "Rock 'n' Roll",
                           "Jazz",
                           "JAZZ",
                           "Pop",
                           "Other",
                           QString::fromUtf8("Ärzte"),
                           QString::fromUtf8("ärzte"),
                           "Zappa",
                           "zappa",
                           "Z",
                           "_Underscore",
                           "x' OR 'a' = 'a"};

// Fills the nine named categories and puts Other in the tenth place, index 9, so that criteria are
// built as they are in the dialogs.
ProgramState dialogState() {
    ProgramState state;
    for (int i = 0; i < 9; ++i)
        state.CategoryNames[size_t(i)] = QString::fromLatin1(categoryNames[i]);
    state.CategoryNames[9] = QStringLiteral("Other");
    return state;
}

using RowIds = QList<qint64>;

} // namespace

class TestFormulaSql : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the folder, the database is destroyed before it, so the file is closed by the
    // time the folder is removed.
    std::unique_ptr<Database> m_database;
    QList<FormulaField> m_fields;

    // The formula as the report translates it: through the catalogue's sort keys.
    FormulaSql::Condition
    translated(const FormulaNode* root,
               FormulaSql::IndexUse use = FormulaSql::IndexUse::Allowed) const {
        return FormulaSql::translate(root, m_fields, TextOrderSql(CatalogueTable::shape()), use);
    }

    void insert(const QString& artist, const QString& title, const QVariant& category, bool cd,
                bool lp, bool cassette) {
        SqlStatement add(m_database->handle(),
                         "INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES (?, "
                         "?, ?, ?, ?, ?)",
                         "seed");
        add.bindAll({artist, title, category, cd, lp, cassette});
        add.step();
        // Called after each inserted row, here inside the transaction that initTestCase opens.
        m_database->placeWrittenRows();
    }

    // The rows the SQL condition keeps.
    RowIds bySql(const FormulaSql::Condition& condition) const {
        // An empty condition means that every row is kept, so the WHERE is left out altogether.
        // Ordering by row number lets the result be compared directly with the lists of the other
        // sources.
        SqlStatement query(
            m_database->handle(),
            QStringLiteral("SELECT r.rowid FROM %1%2 ORDER BY r.rowid")
                .arg(TextOrderSql(CatalogueTable::shape()).joined(),
                     condition.sql.isEmpty() ? QString() : " WHERE " + condition.sql),
            "by SQL");
        // The condition's texts travel as bound values, which must be given in the order the
        // translation lists them.
        query.bindAll(condition.values);
        RowIds rows;
        while (query.step())
            rows << query.int64(0);
        return rows;
    }

    // The rows the formula's own evaluation keeps, the reference.
    RowIds byEvaluator(const Formula& formula) const {
        // The first six columns stand in the order of the formula's fields, since selects() takes
        // its values by position. The row number follows at index 6 and is not passed to the
        // formula.
        SqlStatement query(m_database->handle(),
                           "SELECT Artist, Title, Category, CD, LP, Cassette, rowid FROM Audio "
                           "ORDER BY rowid",
                           "by evaluator");
        RowIds rows;
        while (query.step()) {
            QVariantList values;
            for (int i = 0; i < 6; ++i)
                values << query.value(i);
            if (formula.selects(values))
                rows << query.int64(6);
        }
        return rows;
    }

    // The rows the record list shows for the record source.
    RowIds byRecordSource(const Selection& source) const {
        RecordSet set(*m_database, source);
        RowIds rows;
        for (; !set.AtEnd(); set.MoveToNext())
            rows << set.Bookmark();
        // The record list comes in its own display order, so the row numbers are sorted to match
        // the other two sources.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Both forms of the translation are checked, since a report uses the one that may use the
    // index and the one that avoids it. A failed check returns from this helper only, so the
    // calling test goes on unless it asks for the result.
    void verifyAgrees(const QString& text) {
        const Formula formula(text, CatalogueTable::Name, m_fields);
        for (const auto use : {FormulaSql::IndexUse::Allowed, FormulaSql::IndexUse::Avoided}) {
            const FormulaSql::Condition condition = translated(formula.root(), use);
            // An apostrophe in the SQL would mean that a text was written into the statement
            // instead of being bound.
            QVERIFY2(!condition.sql.contains(u'\''), qPrintable(condition.sql));
            QCOMPARE(bySql(condition), byEvaluator(formula));
        }
    }

    QString queryPlan(const QString& sql, const QVariantList& values) const {
        return queryPlanOn(*m_database, sql, values);
    }
    static QString queryPlanOn(Database& database, const QString& sql, const QVariantList& values) {
        SqlStatement plan(database.handle(), "EXPLAIN QUERY PLAN " + sql, "plan");
        plan.bindAll(values);
        QStringList steps;
        while (plan.step())
            steps << plan.value(3).toString();
        // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step; the steps are
        // joined so that a test can search them all at once.
        return steps.join(u'\n');
    }

private slots:
    void initTestCase() {
        const QString path = m_dir.filePath("korvanel.mdb");
        Database::createCatalogue(path, ProgramFolder::deliveredSchema());
        m_database = std::make_unique<Database>(path, CatalogueTable::shape());
        m_fields = ReportRows::fieldsOf(*m_database, CatalogueTable::Name);
        // One transaction around all the inserts spares a commit for each row.
        m_database->BeginTransaction();
        int n = 0;
        for (const QString& artist : texts) {
            // This list is built once per artist, before the inner loop raises n. For the second
            // artist n is 3, which gives the categories ABBAZ, none and Blues. With 28 texts the
            // catalogue gets 84 rows, 28 of them with a null category.
            for (const QVariant& category : {QVariant(texts.at(n % texts.size())), QVariant(),
                                             QVariant(QString::fromLatin1(categoryNames[n % 9]))}) {
                // The lowest three bits of n choose the media, so all eight combinations occur: n
                // = 5 sets CD and Cassette but not LP. Its title is text number 35 % 28 = 7.
                insert(artist, texts.at((n * 7) % texts.size()), category, n & 1, n & 2, n & 4);
                ++n;
            }
        }
        m_database->CommitTransaction();
        // Opened again as the program opens it, the catalogue fills the sort keys of the rows
        // written without them.
        m_database = std::make_unique<Database>(path, CatalogueTable::shape());
    }

    void currentArtistAgrees_data() {
        QTest::addColumn<QString>("artist");
        for (const QString& artist : texts)
            QTest::newRow(qPrintable("artist '" + artist + "'")) << artist;
    }

    void currentArtistAgrees() {
        QFETCH(QString, artist);
        const QString formula = ReportFormula::forCurrentArtist(artist);
        verifyAgrees(formula);
        const Formula parsed(formula, CatalogueTable::Name, m_fields);
        // Two empty lists would agree as well. Each of these texts was seeded as an artist, so its
        // formula must find at least one row.
        QVERIFY(!bySql(translated(parsed.root())).isEmpty());
    }

    // Every formula the print dialog builds from the criteria selects what the record list
    // shows for the same criteria, and what the evaluation selects.
    void selectionCriteriaAgree_data() {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<int>("media");
        QTest::addColumn<QString>("category");
        // Five artists, eight media combinations and four categories give 160 cases. An empty
        // artist or category sets no condition, and the category written in small letters tests
        // that case is ignored.
        for (const QString artist : {"", "M", "O'Connor", "abba", "Bands'"}) {
            for (int media = 0; media < 8; ++media) {
                for (const QString category : {"", "Jazz", "rock 'n' roll", "(other)"})
                    QTest::addRow("artist '%s', media %d, category '%s'", qPrintable(artist), media,
                                  qPrintable(category))
                        << artist << media << category;
            }
        }
    }

    void selectionCriteriaAgree() {
        QFETCH(QString, artist);
        QFETCH(int, media);
        QFETCH(QString, category);
        ProgramState state = dialogState();
        state.ArtistCriteria = artist;
        // The bits of media stand for CD, LP and Cassette, so 5 asks for CD and Cassette.
        const QueryBuilder::MediaTexts mediaTexts =
            QueryBuilder::mediaTexts(media & 1, media & 2, media & 4);
        state.MediaCriteria = mediaTexts.criteria;
        state.MediaFormula = mediaTexts.formula;
        state.MediaCriteriaFields = mediaTexts.fields;
        // "(other)" is only a marker of this test. It becomes the list of the named categories to
        // leave out, and the kind must be set with it, as the text alone does not say that it is
        // an exclusion.
        if (category == "(other)") {
            state.CategoryCriteria = QueryBuilder::exclusionList(state.CategoryNames);
            state.CategoryCriteriaKind = ProgramState::CategoryKind::ExclusionList;
        } else {
            state.CategoryCriteria = category;
        }
        const QString text = ReportFormula::forSelectionCriteria(state);
        verifyAgrees(text);
        const Formula formula(text, CatalogueTable::Name, m_fields);
        // The evaluation was already compared with the SQL above, so this links the record list to
        // both.
        QCOMPARE(bySql(translated(formula.root())), byRecordSource(QueryBuilder::selection(state)));
    }

    // Other keeps every record the window shows as Other: one without a category, with an empty
    // one, or with one that none of the nine names, in the record list and the report alike.
    void otherKeepsRecordsWithoutACategory() {
        ProgramState state = dialogState();
        state.CategoryCriteria = QueryBuilder::exclusionList(state.CategoryNames);
        state.CategoryCriteriaKind = ProgramState::CategoryKind::ExclusionList;
        SqlStatement query(m_database->handle(), "SELECT Category, rowid FROM Audio ORDER BY rowid",
                           "categories");
        RowIds shownAsOther;
        int withoutText = 0;
        while (query.step()) {
            const QVariant category = query.value(0);
            // The expected rows are worked out here from the nine names alone, without the query
            // builder or the formula, so the three comparisons below have an independent
            // reference.
            const bool named = std::any_of(
                std::begin(categoryNames), std::end(categoryNames), [&](const char* name) {
                    return CategoryField::names(category, QString::fromLatin1(name));
                });
            if (!named)
                shownAsOther << query.int64(1);
            // A null category also turns into an empty text here, so nulls and empty categories
            // are counted together.
            withoutText += category.toString().isEmpty() ? 1 : 0;
        }
        // Each of the 28 artists has one row with a null category, so a count above 28 proves that
        // an empty text is among them too. The seed gives 29, the extra one coming from n = 0.
        QVERIFY(withoutText > texts.size());
        QCOMPARE(byRecordSource(QueryBuilder::selection(state)), shownAsOther);
        const Formula formula(ReportFormula::forSelectionCriteria(state), CatalogueTable::Name,
                              m_fields);
        QCOMPARE(bySql(translated(formula.root())), shownAsOther);
        QCOMPARE(byEvaluator(formula), shownAsOther);
    }

    void randomFormulasAgree() {
        // The fixed seed repeats the same formulas on each run, so a failure can be reproduced.
        QRandomGenerator random(13);
        const QStringList textFields = {"{Audio.Artist}", "{Audio.Title}", "{Audio.Category}"};
        const QStringList yesNoFields = {"{Audio.CD}", "{Audio.LP}", "{Audio.Cassette}"};
        const QStringList comparisons = {"=", "<>", "<", "<=", ">", ">="};
        const auto pick = [&](const QStringList& list) {
            return list.at(random.bounded(int(list.size())));
        };
        const auto textOperand = [&] {
            // One operand in three is a field and the others are texts, which textLiteral() writes
            // as literals, apostrophes included.
            return random.bounded(3) == 0 ? pick(textFields) : Formula::textLiteral(pick(texts));
        };
        const auto yesNoOperand = [&] {
            return random.bounded(3) == 0 ? pick({"True", "False"}) : pick(yesNoFields);
        };
        // A std::function is needed because the lambda calls itself, which it can do only through
        // a variable whose type is already known.
        std::function<QString(int)> condition = [&](int depth) -> QString {
            // Below depth 3 only the first three choices are left, and none of them calls
            // condition() again. This ends the recursion at depth 4 at the latest.
            const int choice = random.bounded(depth > 3 ? 3 : 7);
            switch (choice) {
            case 0:
                return textOperand() + u' ' + pick(comparisons) + u' ' + textOperand();
            case 1:
                return yesNoOperand() + u' ' + pick({"=", "<>"}) + u' ' + yesNoOperand();
            case 2:
                return yesNoOperand();
            case 3:
                // No parentheses are put around the operand, so how far the NOT reaches is left to
                // the parser.
                return "NOT " + condition(depth + 1);
            case 4:
                return '(' + condition(depth + 1) + " AND " + condition(depth + 1) + ')';
            case 5:
                return '(' + condition(depth + 1) + " OR " + condition(depth + 1) + ')';
            default:
                // Without parentheses the meaning depends on AND binding tighter than OR, which
                // the translation has to keep.
                return condition(depth + 1) + " AND " + condition(depth + 1) + " OR " +
                       condition(depth + 1);
            }
        };
        for (int i = 0; i < 400; ++i) {
            const QString formula = condition(0);
            verifyAgrees(formula);
            // A failed check in verifyAgrees() does not end this test. Without this the loop would
            // go on, and the formula that failed would not be shown.
            if (QTest::currentTestFailed()) {
                qWarning("formula: %s", qPrintable(formula));
                return;
            }
        }
    }

    // A long run of one operator stays within the database's limit on nesting.
    void longChainsRun() {
        QStringList terms;
        // The numbers make each of the 3,000 texts different, so each term needs a value of its
        // own.
        for (int i = 0; i < 3000; ++i)
            terms << "{Audio.Category} <> " + Formula::textLiteral(QString::number(i));
        verifyAgrees(terms.join(" AND "));
        verifyAgrees(terms.join(" OR "));
    }

    void untranslatableFormulas_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("named");
        QString nested = "{Audio.CD}";
        // Each pass adds a NOT and a pair of parentheses, 2,400 levels in all, far more than the
        // formula parser accepts.
        for (int i = 0; i < 1200; ++i)
            nested = "NOT (" + nested + ")";
        QTest::newRow("nested too deeply") << nested << "too deeply";
        QStringList many;
        // The <= makes one text more than MaxValues, the smallest number that goes over the limit.
        for (int i = 0; i <= FormulaSql::MaxValues; ++i)
            many << "{Audio.Artist} = 'a'";
        QTest::newRow("too many texts") << many.join(" OR ") << "texts";
    }

    void untranslatableFormulas() {
        QFETCH(QString, formula);
        QFETCH(QString, named);
        try {
            // Parsing and translating are both inside the try, as either may be the one to refuse
            // the formula.
            const Formula parsed(formula, CatalogueTable::Name, m_fields);
            translated(parsed.root());
            QFAIL("the formula was translated");
        } catch (const FormulaError& error) {
            // The parser may refuse a deep formula first; either way the reason is told.
            QVERIFY(!error.reason().isEmpty());
            // Only a reason that speaks of the database comes from the translation and has to name
            // the limit in question. The parser's own words about nesting are accepted as they
            // are.
            if (error.reason().contains("database"))
                QVERIFY2(error.reason().contains(named), qPrintable(error.reason()));
        }
    }

    // The current artist's bounds are a range of the artist index, which also gives the
    // report's order; going on from a key walks the same index from the key.
    void currentArtistUsesTheIndex_data() {
        QTest::addColumn<bool>("fromKey");
        QTest::newRow("first rows") << false;
        QTest::newRow("from a key") << true;
    }

    void currentArtistUsesTheIndex() {
        QFETCH(bool, fromKey);
        const Formula formula(ReportFormula::forCurrentArtist("ABBA"), CatalogueTable::Name,
                              m_fields);
        // The rows are ordered by the first two fields, Artist and Title. A key to go on from
        // gives their sort keys in the same order, not the plain texts, followed by a whole
        // number.
        const QList<ReportTemplate::SortKey> sort = {{0, false}, {1, false}};
        const QVariantList key = fromKey ? QVariantList{TextOrder::sortKey(u"ABBA"),
                                                        TextOrder::sortKey(u"Title"), qint64(5)}
                                         : QVariantList();
        // The formula goes in twice: once free to use the index and once kept from it, for use
        // beside a key, where the key itself should set the range.
        const ReportRows rows(*m_database, CatalogueTable::Name, m_fields, sort,
                              translated(formula.root()),
                              translated(formula.root(), FormulaSql::IndexUse::Avoided), key);
        // The plan is asked for with the same values the report would bind, in the order that
        // belongs to its SQL.
        const QString plan = queryPlan(rows.sql(), rows.boundValues());
        // The order's entries give the range and the order.
        QVERIFY2(plan.contains("SEARCH o USING PRIMARY KEY"), qPrintable(plan));
        // SQLite names this step when it has to collect and sort the rows; its absence means that
        // the walk already gives the order.
        QVERIFY2(!plan.contains("TEMP B-TREE FOR ORDER BY"), qPrintable(plan));
    }

    // A file that may not be written, with a row written elsewhere since its order was made,
    // is read from the file's entries and this connection's own, both walked in their order.
    void readOnlyFileWithRowsWrittenElsewhereReportsWithoutASort_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("fromKey");
        // Two formulas, each with and without a key, give four cases; the empty formula stands for
        // a report without a selection.
        for (const bool fromKey : {false, true}) {
            const char* const from = fromKey ? "from a key" : "first rows";
            QTest::addRow("whole catalogue, %s", from) << QString() << fromKey;
            QTest::addRow("current artist, %s", from)
                << ReportFormula::forCurrentArtist("ABBA") << fromKey;
        }
    }

    void readOnlyFileWithRowsWrittenElsewhereReportsWithoutASort() {
        QFETCH(QString, formula);
        QFETCH(bool, fromKey);
        const QString path = m_dir.filePath("read-only.mdb");
        // QFile::copy does not overwrite, and the case before this one leaves its file behind, so
        // it is removed first.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_dir.filePath("korvanel.mdb"), path));
        // The row is added through plain SQLite and not through Database, so none of the program's
        // own steps for written rows are run for it.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        // The result is kept and checked only after closing, since a failed check returns at once
        // and would leave the connection open.
        const int inserted =
            sqlite3_exec(other, "INSERT INTO Audio (Artist, Title) VALUES ('ABBA', 'Waterloo')",
                         nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(inserted, SQLITE_OK);
        // Write permission is taken away after the insert but before Database opens the file, so
        // the new row is there and cannot be put in its place on disk.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        Database database(path, CatalogueTable::shape());
        // The rest means something only for a read-only file, so this is checked before any plan
        // is read.
        QVERIFY(database.isReadOnly());
        const QList<ReportTemplate::SortKey> sort = {{0, false}, {1, false}};
        const QVariantList key = fromKey ? QVariantList{TextOrder::sortKey(u"ABBA"),
                                                        TextOrder::sortKey(u"Title"), qint64(5)}
                                         : QVariantList();
        // Left empty, the two conditions select the whole catalogue.
        FormulaSql::Condition selection;
        FormulaSql::Condition afterKey;
        if (!formula.isEmpty()) {
            const Formula parsed(formula, CatalogueTable::Name, m_fields);
            selection = translated(parsed.root());
            afterKey = translated(parsed.root(), FormulaSql::IndexUse::Avoided);
        }
        const ReportRows rows(database, CatalogueTable::Name, m_fields, sort, selection, afterKey,
                              key);
        const QString plan = queryPlanOn(database, rows.sql(), rows.boundValues());
        // SQLite describes two ordered sources that are read side by side and merged as MERGE
        // (UNION ALL).
        QVERIFY2(plan.contains("MERGE (UNION ALL)"), qPrintable(plan));
        // This is stricter than in the test above: no temporary B-tree is allowed for any purpose,
        // not just for ORDER BY.
        QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(TestFormulaSql)
#include "test_formulasql.moc"
