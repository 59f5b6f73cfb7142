#include "Form1.h"
#include "ProgramState.h"
#include "StartUp.h"
#include "platform/Fonts.h"
#include "platform/QtPrompts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(Fonts::sansSerif(8.25, false));
    ProgramState state;
    QtPrompts prompts;
    Form1 window(state, prompts);
    if (!StartUp::run(window, QCoreApplication::applicationDirPath()))
        return 1;
    window.showMaximized();
    return QApplication::exec();
}
