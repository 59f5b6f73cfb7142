#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class QIODevice;

// Writes comma-separated rows (RFC 4180): CRLF line ends, UTF-8 without a byte order mark, a
// field quoted when it holds a comma, a quote or a line break, with its quotes doubled.
class CsvWriter {
public:
    explicit CsvWriter(QIODevice& device);

    void writeRow(const QList<QByteArray>& fields);
    void writeRow(const QStringList& fields);
    // Writes what is buffered; false when any write failed.
    bool flush();

private:
    void append(const QByteArray& field);

    QIODevice& m_device;
    QByteArray m_pending;
    bool m_failed = false;
};
