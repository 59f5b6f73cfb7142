// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"

#include <QFile>
#include <QTextStream>

// make_catalogue SCHEMA TARGET: creates an empty catalogue from the schema file.
int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    // argc counts the program's name too. A wrong command line gives status 2, any failure handled
    // below gives 1.
    if (argc != 3) {
        err << "usage: make_catalogue SCHEMA TARGET\n";
        return 2;
    }
    QFile schema(QString::fromLocal8Bit(argv[1]));
    if (!schema.open(QIODevice::ReadOnly)) {
        err << schema.fileName() << ": " << schema.errorString() << "\n";
        return 1;
    }
    try {
        // Paths arrive in the locale's encoding, while the schema's text is read as UTF-8 whatever
        // the locale.
        Database::createCatalogue(QString::fromLocal8Bit(argv[2]),
                                  QString::fromUtf8(schema.readAll()));
    } catch (const DatabaseError& error) {
        err << error.description() << "\n";
        return 1;
    }
    return 0;
}
