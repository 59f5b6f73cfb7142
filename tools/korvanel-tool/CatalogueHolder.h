// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A process that holds the catalogue, told apart by the program it runs, so that a message
// says what to close or wait for.
struct CatalogueHolder {
    enum class Kind { Korvanel, Tool, Other };

    static CatalogueHolder of(qint64 pid);

    // "Korvanel (process 4711)", "korvanel-tool (process 4711)", "another program (sqlite3,
    // process 4711)".
    QString named() const;

    qint64 pid = 0;
    Kind kind = Kind::Other;
    QString program;
};
