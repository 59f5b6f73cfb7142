// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvWriter.h"

#include "SpreadsheetText.h"

#include <QIODevice>
#include <vector>

namespace {

// Collects CSV rows in memory and passes them to the device in larger writes. The writeRow
// overloads all end in the one taking a span, which adds the fields one by one. A last flush() is
// needed to write the remainder and to learn whether any earlier write failed.
constexpr qsizetype FlushSize = 1 << 16;

bool needsQuotes(QByteArrayView field) {
    for (const char c : field) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

} // namespace

CsvWriter::CsvWriter(QIODevice& device, Flushing flushing, Cells cells)
    : m_device(device)
    , m_flushing(flushing)
    , m_cells(cells) {}

void CsvWriter::append(QByteArrayView field) {
    const bool quoted = needsQuotes(field);
    if (quoted)
        m_pending += '"';
    // The apostrophe goes inside the opening quote, so that it is part of the cell's value.
    if (m_cells == Cells::AsText && SpreadsheetText::needsGuard(field))
        m_pending += '\'';
    if (!quoted) {
        m_pending.append(field);
        return;
    }
    for (const char c : field) {
        if (c == '"')
            m_pending += '"';
        m_pending += c;
    }
    m_pending += '"';
}

void CsvWriter::writeRow(std::span<const QByteArrayView> fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_pending += ',';
        append(fields[i]);
    }
    m_pending += "\r\n";
    // Checked only after a whole row, so the buffer can grow past FlushSize by part of a row.
    if (m_flushing == Flushing::WhenFull && m_pending.size() >= FlushSize)
        flush();
}

void CsvWriter::writeRow(const QList<QByteArray>& fields) {
    // The views point into the bytes of fields, which must outlive the call.
    std::vector<QByteArrayView> views(fields.cbegin(), fields.cend());
    writeRow(views);
}

void CsvWriter::writeRow(const QStringList& fields) {
    QList<QByteArray> bytes;
    bytes.reserve(fields.size());
    for (const QString& field : fields)
        bytes << field.toUtf8();
    writeRow(bytes);
}

// A short write counts as a failure. The buffer is dropped even then, so nothing is written twice,
// and m_failed stays set for later calls.
bool CsvWriter::flush() {
    if (!m_pending.isEmpty() && m_device.write(m_pending) != m_pending.size())
        m_failed = true;
    m_pending.clear();
    return !m_failed;
}
