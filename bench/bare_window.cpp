// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

// The baseline of start-up: a bare Qt Widgets program that opens one window and ends when it
// is first painted.

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    FirstPaint painted;
    window.installEventFilter(&painted);
    window.showMaximized();
    return QApplication::exec();
}
