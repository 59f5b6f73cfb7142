// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"
#include "ProgramWindow.h"
#include "app/Form1.h"

#include <QApplication>
#include <QLineEdit>

// startup_probe FOLDER: the program's start-up on the catalogue in FOLDER, ending as soon as
// the first record is painted.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    ProgramWindow window(folder);
    Form1& form = window.form();
    if (!window.start(folder))
        return 1;
    FirstPaint painted;
    form.Text1()->installEventFilter(&painted);
    form.showMaximized();
    return QApplication::exec();
}
