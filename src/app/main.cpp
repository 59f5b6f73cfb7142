#include "app/MainWindowHost.h"
#include "platform/desktop/QtPrompts.h"
#include "platform/widgets/Fonts.h"
#include "state/ProgramState.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    ProgramState state;
    QtPrompts prompts;
    MainWindowHost host(state, prompts, QCoreApplication::applicationDirPath());
    if (!host.openMainWindow())
        return 1;
    return QApplication::exec();
}
