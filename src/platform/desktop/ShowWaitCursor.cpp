// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ShowWaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

void ShowWaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // A zero-time timer fires only once the event loop runs again, which is when the program
    // takes input: a message box of its own, or the window it brings back.
    QTimer::singleShot(0, qApp, [] { QApplication::restoreOverrideCursor(); });
}
