#include "ToolCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanel-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    QFile in;
    QFile out;
    QFile err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    const int status = ToolCommands(in, out, err).run(QCoreApplication::arguments());
    out.flush();
    return status;
}
