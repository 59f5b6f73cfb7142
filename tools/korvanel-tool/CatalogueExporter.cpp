#include "CatalogueExporter.h"

#include "CataloguePages.h"
#include "CsvWriter.h"
#include "DiscogsMapping.h"
#include "PlainCsvMapping.h"
#include "ToolFailure.h"

#include <QIODevice>

namespace {

QByteArray yesNo(bool value) {
    return value ? QByteArrayLiteral("Yes") : QByteArrayLiteral("No");
}

QList<QByteArray> plainRow(const CatalogueRecord& record) {
    return {record.artist.toUtf8(), record.title.toUtf8(), record.category.toUtf8(),
            yesNo(record.cd),       yesNo(record.lp),      yesNo(record.cassette)};
}

QList<QByteArray> discogsRow(const CatalogueRecord& record) {
    QList<QByteArray> row(DiscogsMapping::Header.size());
    row[DiscogsMapping::Header.indexOf(QStringLiteral("Artist"))] = record.artist.toUtf8();
    row[DiscogsMapping::Header.indexOf(QStringLiteral("Title"))] = record.title.toUtf8();
    row[DiscogsMapping::Header.indexOf(QStringLiteral("Format"))] =
        DiscogsMapping::formatFor(record).toUtf8();
    row[DiscogsMapping::Header.indexOf(QStringLiteral("CollectionFolder"))] =
        record.category.toUtf8();
    return row;
}

} // namespace

qint64 CatalogueExporter::write(Database& database, Form form, QIODevice& output) {
    CsvWriter writer(output);
    const bool discogs = form == Form::Discogs;
    writer.writeRow(discogs ? DiscogsMapping::Header : PlainCsvMapping::Columns);
    qint64 count = 0;
    CataloguePages(database).forEach([&](const CatalogueRecord& record) {
        writer.writeRow(discogs ? discogsRow(record) : plainRow(record));
        ++count;
    });
    if (!writer.flush())
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("The export could not be written: %1.").arg(output.errorString()));
    return count;
}
