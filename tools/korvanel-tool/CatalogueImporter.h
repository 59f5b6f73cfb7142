// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Database;
class QIODevice;
class RowMapping;

// Adds the rows of a delimited file to table Audio in one transaction, all or nothing. Rows whose
// Artist and Title are already in the catalogue, compared as the catalogue's columns compare
// text, are skipped; so are repeats within the file.
class CatalogueImporter {
public:
    struct Options {
        bool keepDuplicates = false;
        bool dryRun = false;
        bool skipBadRows = false;
        char delimiter = ','; // or CsvReader::Detect
    };

    struct Summary {
        qint64 added = 0;
        qint64 duplicates = 0;
        qint64 rejected = 0;
        QStringList ignoredColumns;
        bool committed = false;
    };

    // The report's line for one row, as the rows are read, so that a long file does not keep
    // them all.
    using RowNote = std::function<void(qint64 line, const QString& text)>;
    // Called for every row read, with the count so far and how far the file has been read.
    using RowsRead = std::function<void(qint64 rows, qint64 position)>;

    // How long an import waits for another program's write to end before giving up.
    static constexpr int WriterWaitMs = 2000;

    CatalogueImporter(
        Database& database, RowMapping& mapping, Options options, RowNote note,
        RowsRead rowsRead = [](qint64, qint64) {});

    // Raises ToolFailure for a file that cannot be imported at all, when another program
    // keeps the catalogue busy and on Ctrl+C; nothing is changed then.
    Summary run(QIODevice& csv, const QString& fileName);

private:
    void begin();
    QString busyWriter() const;
    void finish(Summary& summary);
    void stopWhenInterrupted();

    Database& m_database;
    RowMapping& m_mapping;
    Options m_options;
    RowNote m_note;
    RowsRead m_rowsRead;
};
