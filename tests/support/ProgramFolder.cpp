// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"

#include "platform/database/Database.h"
#include "records/CatalogueTable.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers cannot tell a missing file from one
    // without content.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

ProgramFolder::ProgramFolder() {
    const QString dist = QStringLiteral(KORVANEL_DIST_DIR);
    QFile::copy(dist + QStringLiteral("/KORVANEL.INI"), file(QStringLiteral("KORVANEL.INI")));
    QFile::copy(dist + QStringLiteral("/korvanel.rpt"), file(QStringLiteral("korvanel.rpt")));
    Database::createCatalogue(catalogue(), deliveredSchema());
}

QString ProgramFolder::deliveredSchema() {
    // The macro must expand to a string literal, because the compiler joins it to the file name.
    return QString::fromUtf8(readAll(QStringLiteral(KORVANEL_DIST_DIR "/schema.sql")));
}

void ProgramFolder::writeIni(const QString& text) const {
    write(QStringLiteral("KORVANEL.INI"), text.toUtf8());
}

QString ProgramFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(name)), __FILE__, __LINE__);
    out.write(bytes);
    // The file is flushed and closed when out goes out of scope, so a caller can read the returned
    // path at once.
    return out.fileName();
}

void ProgramFolder::execute(const QString& sql) const {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing catalogue is not made anew here.
    sqlite3_open_v2(catalogue().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        QTest::qFail(message, __FILE__, __LINE__);
    // SQLite allocates the message, so it must be freed with sqlite3_free, which accepts the null
    // left by a successful run.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The insert goes through execute, which closes its connection before keeper opens the same file,
// so keeper's opening finds the new row.
void ProgramFolder::addRecord(const QString& artist, const QString& title, const QString& category,
                              bool cd, bool lp, bool cassette) const {
    // Doubling the quotes keeps them inside the SQL literal: O'Neil becomes 'O''Neil'. The text is
    // taken by value because replace changes it in place.
    auto quoted = [](QString text) {
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    execute(QStringLiteral("INSERT INTO Audio (Artist, Title, Category, CD, LP, Cassette) VALUES "
                           "(%1, %2, %3, %4, %5, %6)")
                .arg(quoted(artist), quoted(title), quoted(category))
                .arg(int(cd))
                .arg(int(lp))
                .arg(int(cassette)));
    // As Korvanel keeps its catalogue: the record's sort keys filled, as opening fills them.
    const Database keeper(catalogue(), CatalogueTable::shape());
}

QByteArray ProgramFolder::bytes(const QString& name) const {
    return readAll(file(name));
}
