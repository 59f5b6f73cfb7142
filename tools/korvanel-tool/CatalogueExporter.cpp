// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueExporter.h"

#include "CataloguePages.h"
#include "DiscogsMapping.h"
#include "Interruption.h"
#include "PlainCsvMapping.h"
#include "ToolFailure.h"

#include <QIODevice>
#include <array>

namespace {

// Turns the catalogue's records into CSV rows, a page at a time. The header row goes to the writer
// first, then CataloguePages drives two callbacks: one formats each record into the writer in the
// chosen form, the other flushes the writer and looks for an interruption once the page's read is
// over. The writer and the running count are shared by both callbacks.
QByteArrayView yesNo(bool value) {
    return value ? QByteArrayView("Yes") : QByteArrayView("No");
}

void writePlain(CsvWriter& writer, const CataloguePages::Row& row) {
    const std::array<QByteArrayView, 6> fields = {
        row.artist, row.title, row.category, yesNo(row.cd), yesNo(row.lp), yesNo(row.cassette)};
    writer.writeRow(fields);
}

// The name has to stand in the header exactly as written, since writeDiscogs uses the result as an
// index.
qsizetype columnOf(const char* name) {
    return DiscogsMapping::Header.indexOf(QLatin1String(name));
}

void writeDiscogs(CsvWriter& writer, const CataloguePages::Row& row) {
    // Static, so the header is searched on the first row only.
    static const qsizetype artist = columnOf("Artist");
    static const qsizetype title = columnOf("Title");
    static const qsizetype format = columnOf("Format");
    static const qsizetype folder = columnOf("CollectionFolder");
    CatalogueRecord media;
    media.cd = row.cd;
    media.lp = row.lp;
    media.cassette = row.cassette;
    // The fields are only views, so this named array has to live until writeRow has run.
    const QByteArray formatText = DiscogsMapping::formatFor(media).toUtf8();
    // One field for each header column; those not assigned below stay null views, which keeps the
    // row as wide as the header.
    std::vector<QByteArrayView> fields(size_t(DiscogsMapping::Header.size()));
    fields[size_t(artist)] = row.artist;
    fields[size_t(title)] = row.title;
    fields[size_t(format)] = formatText;
    fields[size_t(folder)] = row.category;
    writer.writeRow(fields);
}

} // namespace

qint64 CatalogueExporter::write(Database& database, Form form, QIODevice& output,
                                const std::function<void(qint64)>& rowsWritten,
                                CsvWriter::Cells cells) {
    // Each page is written out only once its read has ended.
    CsvWriter writer(output, CsvWriter::Flushing::OnRequest, cells);
    const bool discogs = form == Form::Discogs;
    writer.writeRow(discogs ? DiscogsMapping::Header : PlainCsvMapping::Columns);
    qint64 count = 0;
    bool written = true;
    CataloguePages(database).forEach(
        [&](const CataloguePages::Row& row) {
            if (discogs)
                writeDiscogs(writer, row);
            else
                writePlain(writer, row);
            rowsWritten(++count);
        },
        [&] {
            // The flush stands first so that it runs whatever came before, and one failure keeps
            // written false. An empty catalogue gets here once too, which sends out its header
            // line.
            written = writer.flush() && written;
            if (Interruption::requested())
                throw ToolFailure(ToolFailure::Interrupted,
                                  QStringLiteral("Interrupted: the export was not finished."));
        });
    if (!written)
        throw ToolFailure(
            ToolFailure::Failed,
            QStringLiteral("The export could not be written: %1.").arg(output.errorString()));
    return count;
}
