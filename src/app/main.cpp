// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EchoingPrompts.h"
#include "app/FolderSetUp.h"
#include "app/MainWindowHost.h"
#include "platform/desktop/QtPrompts.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramStyle.h"
#include "state/ProgramState.h"

#include <QApplication>

// Sets up the application, prepares the program folder, opens the main window and runs the event
// loop until the host quits it. A folder or start-up that fails returns 1 without entering the
// loop. The state and prompts are declared before the host, which keeps references to them, so
// they outlive it.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    // Wayland's app id, by which docks match the window to its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVANEL_APP_ID));
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    QtPrompts shown;
    EchoingPrompts prompts(shown);
    FolderSetUp folder(QCoreApplication::applicationDirPath());
    if (!folder.prepare()) {
        prompts.messageBox(folder.failure(), QString(), Prompts::OkStop);
        return 1;
    }
    ProgramState state;
    MainWindowHost host(state, prompts, folder.folder());
    if (!host.openMainWindow())
        return 1;
    return QApplication::exec();
}
