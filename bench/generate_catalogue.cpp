// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueGenerator.h"
#include "platform/database/DatabaseError.h"

#include <QFile>
#include <QTextStream>

// generate_catalogue SCHEMA TARGET RECORDS [SEED]
int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    // argc counts the program's own name, so 4 means the three required arguments are there; a
    // wrong call exits with 2, a failed run with 1.
    if (argc < 4) {
        err << "usage: generate_catalogue SCHEMA TARGET RECORDS [SEED]\n";
        return 2;
    }
    QFile schema(QString::fromLocal8Bit(argv[1]));
    // Checked before the generator is called, so an unreadable schema leaves TARGET untouched.
    if (!schema.open(QIODevice::ReadOnly)) {
        err << schema.fileName() << ": " << schema.errorString() << "\n";
        return 1;
    }
    try {
        // Without SEED the seed is 1, the same on each run; a RECORDS that is no number arrives as
        // 0.
        CatalogueGenerator::write(QString::fromLocal8Bit(argv[2]),
                                  QString::fromUtf8(schema.readAll()),
                                  QString::fromLocal8Bit(argv[3]).toInt(),
                                  argc > 4 ? QString::fromLocal8Bit(argv[4]).toULongLong() : 1);
    } catch (const DatabaseError& error) {
        err << error.description() << "\n";
        return 1;
    }
    return 0;
}
