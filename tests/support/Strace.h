// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QProcess;

// A program run under strace, to see its system calls or to kill it or fail it at one.
namespace Strace {

// Starts strace with its options, then the command. LeakSanitizer cannot work under ptrace, so
// an instrumented program checks no leaks there.
void start(QProcess& process, const QStringList& options, const QStringList& command);

} // namespace Strace
