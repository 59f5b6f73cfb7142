// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchTable.h"
#include "ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <sqlite3.h>

// bench_tellico CACHE TOOL: korvanel-tool's import --tellico of a collection of 100,000
// entries, as Tellico saves them, into an empty catalogue, against a bare streaming parse of the
// same XML (QXmlStreamReader reading every field and nothing else). The import runs as the user
// runs it, a process of its own, on the zipped .tc file, whose unzipping is part of its work;
// the parse reads the plain XML from the disk in each run.
namespace {

constexpr int Runs = 5;
constexpr int Entries = 100000;

// Genres as Tellico users give them: often one that is no category before one that is.
const QStringList Genres = {QStringLiteral("Pop"),        QStringLiteral("Rock"),
                            QStringLiteral("Soundtrack"), QStringLiteral("Jazz"),
                            QStringLiteral("Electronic"), QStringLiteral("Folk")};
const QStringList Media = {QStringLiteral("Compact Disc"), QStringLiteral("Vinyl"),
                           QStringLiteral("Cassette"), QStringLiteral("DVD")};

void writeDate(QXmlStreamWriter& xml, const QString& name) {
    xml.writeStartElement(name);
    xml.writeAttribute(QStringLiteral("calendar"), QStringLiteral("gregorian"));
    xml.writeTextElement(QStringLiteral("year"), QStringLiteral("2026"));
    xml.writeTextElement(QStringLiteral("month"), QStringLiteral("12"));
    xml.writeTextElement(QStringLiteral("day"), QStringLiteral("25"));
    xml.writeEndElement();
}

// One entry in the form Tellico writes it: title, medium, artists, year, genres, id and the
// dates it keeps for itself.
void writeEntry(QXmlStreamWriter& xml, int id, const QString& artist, const QString& title) {
    xml.writeStartElement(QStringLiteral("entry"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeTextElement(QStringLiteral("medium"), Media.at(id % Media.size()));
    xml.writeStartElement(QStringLiteral("artists"));
    xml.writeTextElement(QStringLiteral("artist"), artist);
    if (id % 7 == 0)
        xml.writeTextElement(QStringLiteral("artist"), QStringLiteral("Guest %1").arg(id % 100));
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("year"), QString::number(1950 + id % 75));
    xml.writeStartElement(QStringLiteral("genres"));
    xml.writeTextElement(QStringLiteral("genre"), Genres.at(id % Genres.size()));
    xml.writeTextElement(QStringLiteral("genre"), Genres.at((id / 6) % Genres.size()));
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("id"), QString::number(id));
    writeDate(xml, QStringLiteral("cdate"));
    writeDate(xml, QStringLiteral("mdate"));
    xml.writeEndElement();
}

// The collection's XML from the artists and titles of the benchmark catalogue.
QByteArray collectionOf(const QString& catalogue) {
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://periapsis.org/tellico/"));
    xml.writeStartElement(QStringLiteral("tellico"));
    xml.writeAttribute(QStringLiteral("syntaxVersion"), QStringLiteral("11"));
    xml.writeStartElement(QStringLiteral("collection"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("4"));
    xml.writeAttribute(QStringLiteral("title"), QStringLiteral("My Music"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT Artist, Title FROM Audio ORDER BY rowid LIMIT ?", -1, &rows,
                       nullptr);
    sqlite3_bind_int(rows, 1, Entries);
    int id = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(rows, column)),
                sqlite3_column_bytes(rows, column));
        };
        writeEntry(xml, ++id, text(0), text(1));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (id != Entries)
        qFatal("the catalogue %s holds fewer than %d records", qPrintable(catalogue), Entries);
    xml.writeEndDocument();
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.close();
    QFile::remove(path);
    QFile::rename(file.fileName(), path);
}

// The collection as a .tc file and as its plain XML, written once into the cache.
void makeCollection(const QString& catalogue, const QString& tc, const QString& xml) {
    if (QFile::exists(tc) && QFile::exists(xml))
        return;
    const QByteArray text = collectionOf(catalogue);
    writeFile(xml, text);
    writeFile(tc, ZipArchive::write(QStringLiteral("tellico.xml"), text));
}

// Every field's text read, nothing else done with it.
qsizetype parsed(const QString& xmlFile) {
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(xmlFile));
    QXmlStreamReader xml(file.readAll());
    qsizetype characters = 0;
    int entries = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters && !xml.isWhitespace())
            characters += xml.text().size();
        else if (token == QXmlStreamReader::StartElement && xml.name() == u"entry")
            ++entries;
    }
    if (xml.hasError() || entries != Entries)
        qFatal("the collection %s did not parse", qPrintable(xmlFile));
    return characters;
}

void run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s %s failed (run it again to see its messages)", qPrintable(program),
               qPrintable(arguments.join(u' ')));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QDir cache(QString::fromLocal8Bit(argv[1]));
    const QString tool = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(cache.filePath(QStringLiteral("tool")));
    const QString tc = cache.filePath(QStringLiteral("tool/tellico-100k.tc"));
    const QString xml = cache.filePath(QStringLiteral("tool/tellico-100k.xml"));
    makeCollection(cache.filePath(QStringLiteral("100k/korvanel.mdb")), tc, xml);
    QTemporaryDir work(cache.filePath(QStringLiteral("tool/run-XXXXXX")));

    std::vector<double> ours;
    std::vector<double> baseline;
    for (int i = 0; i < Runs; ++i) {
        baseline.push_back(BenchTable::microseconds([&] { parsed(xml); }));
        const QString folder = work.filePath(QStringLiteral("import-%1").arg(i));
        run(tool, {QStringLiteral("init"), folder});
        ours.push_back(BenchTable::microseconds([&] {
            run(tool, {QStringLiteral("--folder"), folder, QStringLiteral("import"),
                       QStringLiteral("--tellico"), tc});
        }));
    }
    BenchTable::row(QStringLiteral("100k: import a Tellico collection vs a bare parse of its XML"),
                    BenchTable::median(ours) / 1000.0, QStringLiteral("ms"),
                    BenchTable::median(baseline) / 1000.0, 3.0);
    return 0;
}
