// SPDX-License-Identifier: GPL-3.0-or-later
#include "CatalogueHolder.h"

#include "platform/system/FileHolders.h"

// Tells which program a process runs and words that for a message. The program's name is matched
// exactly against the two known ones; anything else, an empty name included, becomes Other, and
// named then builds its text from the kind, process number and name.
CatalogueHolder CatalogueHolder::of(qint64 pid) {
    const QString program = FileHolders::programOf(pid);
    const Kind kind = program == QLatin1String("korvanel")        ? Kind::Korvanel
                      : program == QLatin1String("korvanel-tool") ? Kind::Tool
                                                                  : Kind::Other;
    return {pid, kind, program};
}

QString CatalogueHolder::named() const {
    switch (kind) {
    case Kind::Korvanel:
        return QStringLiteral("Korvanel (process %1)").arg(pid);
    case Kind::Tool:
        return QStringLiteral("korvanel-tool (process %1)").arg(pid);
    case Kind::Other:
        break;
    }
    // Without a name the process number has to do.
    if (program.isEmpty())
        return QStringLiteral("another program (process %1)").arg(pid);
    return QStringLiteral("another program (%1, process %2)").arg(program).arg(pid);
}
