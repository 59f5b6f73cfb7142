// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"
#include "PrintedPrompts.h"
#include "app/Form1.h"
#include "app/MainWindowHost.h"
#include "app/StartUp.h"
#include "platform/database/ReportConnections.h"
#include "platform/widgets/Fonts.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QLineEdit>

// startup_probe FOLDER: the program's start-up on the catalogue in FOLDER, ending as soon as
// the first record is painted.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    if (argc < 2)
        return 2;
    ProgramState state;
    PrintedPrompts prompts;
    ReportConnections reportConnections;
    const std::unique_ptr<Form1> window =
        MainWindowHost::buildMainWindow(state, prompts, reportConnections, nullptr);
    Form1& form = *window;
    if (!StartUp(form, state, prompts).run(QString::fromLocal8Bit(argv[1])))
        return 1;
    FirstPaint painted;
    form.Text1()->installEventFilter(&painted);
    form.showMaximized();
    return QApplication::exec();
}
