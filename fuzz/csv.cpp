// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader of korvanel-tool on any file content, read in one piece: every row with its
// problem, as the importer would take them, the delimiter found from the first line.
#include "CsvReader.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    CsvReader reader(device, CsvReader::Detect);
    CsvReader::Row row;
    qint64 lastLine = 0;
    while (reader.next(row)) {
        if (row.line < lastLine)
            __builtin_trap(); // rows come in the order of the file
        lastLine = row.line;
        (void)CsvReader::describe(row.problem);
    }
    return 0;
}
