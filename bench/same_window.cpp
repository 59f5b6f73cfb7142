// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaint.h"
#include "ProgramWindow.h"
#include "app/Form1.h"
#include "app/StartUp.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"

#include <QApplication>
#include <QLineEdit>

// The baseline of start-up that holds the window itself: the program's main window with its
// widgets, menus, captions and style, built and shown maximised as at a start, but with no
// catalogue opened and no settings read. It ends when the artist box is first painted.
namespace {

const QStringList captions = {"&Rock",    "&Jazz",    "Class&ical", "Blue&s",     "Fol&k",
                              "Cou&ntry", "&Hip-Hop", "&World",     "Electr&onic"};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ProgramWindow window;
    Form1& form = window.form();
    form.move(0, 0);
    form.pnlStatus()->setCaption(StartUp::WelcomeLine);
    for (int i = 0; i < int(captions.size()); ++i)
        form.Opt1(i)->setCaption(captions.at(i));
    FirstPaint painted;
    form.Text1()->installEventFilter(&painted);
    form.showMaximized();
    return QApplication::exec();
}
