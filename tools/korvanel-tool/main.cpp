// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanel-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status = ToolCommands(out, err).run(QCoreApplication::arguments());
    out.flush();
    return status;
}
