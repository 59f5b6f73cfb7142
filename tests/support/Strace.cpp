// SPDX-License-Identifier: GPL-3.0-or-later
#include "Strace.h"

#include <QProcess>
#include <QProcessEnvironment>

void Strace::start(QProcess& process, const QStringList& options, const QStringList& command) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and this one goes last, where it overrides an earlier
    // detect_leaks: a=1 becomes a=1:detect_leaks=0. The command inherits the environment through
    // strace, whose own options must precede the command.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer +
                                                           (sanitizer.isEmpty() ? "" : ":") +
                                                           QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("strace"), options + command);
}
