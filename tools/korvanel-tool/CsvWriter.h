// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <span>

class QIODevice;

// Writes comma-separated rows (RFC 4180): CRLF line ends, UTF-8 without a byte order mark, a
// field quoted when it holds a comma, a quote or a line break, with its quotes doubled.
class CsvWriter {
public:
    // AsText guards the cells a spreadsheet would run as formulas (see SpreadsheetText); Raw
    // writes every value as it is.
    enum class Cells { AsText, Raw };

    // WhenFull writes to the device whenever the buffer fills; OnRequest only on flush(), for
    // a caller that must not wait for the device at some times.
    enum class Flushing { WhenFull, OnRequest };

    explicit CsvWriter(QIODevice& device, Flushing flushing = Flushing::WhenFull,
                       Cells cells = Cells::AsText);

    void writeRow(std::span<const QByteArrayView> fields);
    void writeRow(const QList<QByteArray>& fields);
    void writeRow(const QStringList& fields);
    // Writes what is buffered; false when any write failed.
    bool flush();

private:
    void append(QByteArrayView field);

    QIODevice& m_device;
    Flushing m_flushing;
    Cells m_cells;
    QByteArray m_pending;
    bool m_failed = false;
};
