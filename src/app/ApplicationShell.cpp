#include "app/ApplicationShell.h"

#include "app/Form1.h"
#include "app/LockIndicators.h"
#include "app/StatusBarClock.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/DataControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace {

const QString MakersNotice = QStringLiteral(
    "A catalogue of your record collection, made with Qt and SQLite by the Korvanel developers.");

} // namespace

ApplicationShell::ApplicationShell(Form1& form, Prompts& prompts)
    : QObject(&form)
    , m_form(form)
    , m_prompts(prompts) {
    new StatusBarClock(form, this);
    new LockIndicators(form, this);
    connect(form.menuItem(QStringLiteral("MnuAbout")), &QAction::triggered, this,
            &ApplicationShell::MnuAboutClick);
    connect(form.menuItem(QStringLiteral("MnuExit")), &QAction::triggered, this,
            &ApplicationShell::MnuExitClick);
    form.installEventFilter(this);
}

void ApplicationShell::MnuAboutClick() {
    const QStringList lines{QStringLiteral("Korvanel"), QString(), MakersNotice, QString()};
    m_prompts.messageBox(lines.join(QStringLiteral("\r\n")), QStringLiteral("About Korvanel"),
                         Prompts::OkOnly);
}

// Leaving the event loop ends the program: main returns and discards the main window with its
// timer and monitors.
void ApplicationShell::MnuExitClick() {
    m_form.Data1()->CloseRecordSet();
    QCoreApplication::exit(0);
}

// Only the window system's close is the user's; a close the program makes itself, to open the
// window anew, must not end the program.
bool ApplicationShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_form && event->type() == QEvent::Close && event->spontaneous()) {
        MnuExitClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
