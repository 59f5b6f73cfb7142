// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardInput.h"
#include "ToolCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <unistd.h>

// Connects the process's standard streams to ToolCommands and hands its status back as the exit
// status.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanel-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    StandardInput in;
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    // Unbuffered, so that reports and progress appear at once.
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status =
        ToolCommands(in, out, err, isatty(STDERR_FILENO) != 0).run(QCoreApplication::arguments());
    // Results may still wait in the buffer when run returns.
    out.flush();
    return status;
}
