// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvHeader.h"

// Maps each column name of a header line to its position, and reports missing, repeated and
// unknown columns from that. Lookups go through key(), while the header's own spelling is kept for
// the messages. Empty names still enter the list, because its size gives the next column its
// position: in "Artist,,Title" Title is 2. Of a repeated name the first position stands.
CsvHeader::CsvHeader(const QList<QByteArray>& fields) {
    for (const QByteArray& field : fields) {
        const QString name = QString::fromUtf8(field).trimmed();
        // Spreadsheets often end the header with empty columns; they name nothing.
        if (name.isEmpty()) {
            m_names << name;
            continue;
        }
        if (m_columns.contains(key(name)))
            m_repeated << name;
        else
            m_columns.insert(key(name), int(m_names.size()));
        m_names << name;
    }
}

int CsvHeader::column(const QString& name) const {
    return m_columns.value(key(name), -1);
}

// Both complaints can appear together, joined by "; ". A repeated name is a problem even when it
// is not a required one.
QString CsvHeader::problem(const QStringList& required) const {
    QStringList missing;
    for (const QString& name : required) {
        if (column(name) < 0)
            missing << name;
    }
    QStringList sentences;
    if (!missing.isEmpty())
        sentences << QStringLiteral("the header line has no column %1 (it needs %2, in any order)")
                         .arg(missing.join(QStringLiteral(", ")),
                              required.join(QStringLiteral(", ")));
    if (!m_repeated.isEmpty())
        sentences << QStringLiteral("the header line names %1 more than once")
                         .arg(m_repeated.join(QStringLiteral(", ")));
    return sentences.join(QStringLiteral("; "));
}

QStringList CsvHeader::others(const QStringList& known) const {
    QStringList result;
    for (const QString& name : m_names) {
        const bool isKnown = std::any_of(known.begin(), known.end(),
                                         [&](const QString& k) { return key(k) == key(name); });
        if (!isKnown && !name.isEmpty())
            result << name;
    }
    return result;
}
