// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CsvWriter.h"

#include <QtGlobal>
#include <functional>

class Database;
class QIODevice;

// Writes every record as CSV in the main window's order: the tool's own form (Yes/No media)
// or a Discogs collection export with Artist, Title, Format and CollectionFolder filled in.
class CatalogueExporter {
public:
    enum class Form { Plain, Discogs };

    // The number of records written, with rowsWritten told the count so far; cells says
    // whether a value a spreadsheet would run is written as text or as it is. Raises
    // DatabaseError when the catalogue cannot be read, ToolFailure when the output cannot be
    // written and, between two pages, on Ctrl+C while an Interruption lives.
    static qint64 write(
        Database& database, Form form, QIODevice& output,
        const std::function<void(qint64)>& rowsWritten = [](qint64) {},
        CsvWriter::Cells cells = CsvWriter::Cells::AsText);
};
