// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/CatalogueCheck.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqlStatement.h"
#include "records/CatalogueTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace {

quint32 bigEndian(const QByteArray& bytes, int at, int length) {
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The file holds every page its header counts: a copy cut short (a full disk, an interrupted
// write) fails here before any of its pages is read. The header's size is trusted only when
// the last writer kept it, which SQLite marks by the change counter. Bytes past the last page
// are no part of the database: SQLite shortens the file only after its journal is gone, so a
// writer stopped in between (a restore of a smaller backup) leaves a whole file that is longer.
// The length of the pages, once they are known to be there.
qint64 checkWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The catalogue file \"%1\" cannot be read: %2.")
                                .arg(path, file.errorString()));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || bigEndian(header, 24, 4) != bigEndian(header, 92, 4))
        return file.size();
    const quint32 pageSize = bigEndian(header, 16, 2) == 1 ? 65536 : bigEndian(header, 16, 2);
    const qint64 expected = qint64(pageSize) * bigEndian(header, 28, 4);
    if (file.size() < expected)
        throw DatabaseError(
            QStringLiteral("The catalogue file \"%1\" is damaged: it holds %2 bytes of its %3.")
                .arg(path)
                .arg(file.size())
                .arg(expected));
    return expected;
}

} // namespace

// The proof that a file holds a whole, readable catalogue, at the cost of reading its records
// once: the file as long as its header says, its schema readable with table Audio in it, and
// every page of the table itself walked to count its records. Counting through the table, not
// an index, reads every record's page. The caller compares the count with the source's. An
// integrity check of every index and free page would add half a second at a million records
// and guards only against damage the copy could not have taken between being written by the
// engine, flushed and read back.
qint64 CatalogueCheck::recordCount(const QString& path, Database::Access access) {
    const qint64 size = checkWhole(path);
    // Checked as it stands: opening without the order table's shape never brings the file up
    // to date, which would change the file being checked.
    TableShape asItStands = CatalogueTable::shape();
    asItStands.order = {};
    Database database(path, asItStands, access);
    const QString context = QStringLiteral("The catalogue file \"%1\" cannot be checked").arg(path);
    // Reading the pages in place rather than copying each one out saves a third of the walk.
    database.execute(QStringLiteral("PRAGMA mmap_size = %1").arg(size), context);
    SqlStatement count(database.handle(),
                       QStringLiteral("SELECT COUNT(*) FROM %1 NOT INDEXED")
                           .arg(SqlStatement::quotedName(CatalogueTable::Name)),
                       context);
    count.step();
    return count.int64(0);
}

QByteArray CatalogueCheck::recordsDigest(const QString& path, Database::Access access) {
    TableShape asItStands = CatalogueTable::shape();
    asItStands.order = {};
    Database database(path, asItStands, access);
    QStringList fields;
    for (const QString& field : asItStands.fields)
        fields << SqlStatement::quotedName(field);
    SqlStatement rows(
        database.handle(),
        QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
            .arg(fields.join(QStringLiteral(", ")), SqlStatement::quotedName(CatalogueTable::Name)),
        QStringLiteral("The catalogue file \"%1\" cannot be read").arg(path));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    while (rows.step()) {
        for (int column = 0; column < rows.columnCount(); ++column) {
            // Each value with its kind and length, so that no two rows hash alike by accident.
            const QByteArrayView bytes = rows.utf8(column);
            const QByteArray kind = rows.value(column).isValid()
                                        ? QByteArray::number(bytes.size()) + ':'
                                        : QByteArray("null:");
            digest.addData(kind);
            digest.addData(bytes);
        }
    }
    return digest.result();
}
