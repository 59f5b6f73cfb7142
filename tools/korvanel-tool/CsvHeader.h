// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The column names of a CSV header, found without regard to letter case or surrounding blanks.
class CsvHeader {
public:
    CsvHeader() = default;
    explicit CsvHeader(const QList<QByteArray>& fields);

    // -1 when the header has no such column.
    int column(const QString& name) const;
    // A sentence naming the required columns that are missing and any name given twice;
    // empty when the header holds each required column once.
    QString problem(const QStringList& required) const;
    // The columns not among the known names, as the header writes them.
    QStringList others(const QStringList& known) const;

private:
    static QString key(const QString& name) { return name.trimmed().toCaseFolded(); }

    QStringList m_names;
    QHash<QString, int> m_columns;
    QStringList m_repeated;
};
