// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutAndExit.h"

#include "app/Form1.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/DataControl.h"
#include "state/ProgramName.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace {

const QString EntryOpenOnClose =
    QStringLiteral("A new record is being entered. Save it with Update or drop it with Cancel "
                   "before closing %1.")
        .arg(ProgramName);

const QString MakersNotice =
    QStringLiteral("A catalogue of your record collection, made with Qt and SQLite by the %1 "
                   "developers.")
        .arg(ProgramName);

} // namespace

AboutAndExit::AboutAndExit(Form1& form, Prompts& prompts)
    : QObject(&form)
    , m_form(form)
    , m_prompts(prompts) {
    connect(form.menuItem(QStringLiteral("MnuAbout")), &QAction::triggered, this,
            &AboutAndExit::MnuAboutClick);
    connect(form.menuItem(QStringLiteral("MnuExit")), &QAction::triggered, this,
            &AboutAndExit::MnuExitClick);
    form.installEventFilter(this);
}

void AboutAndExit::MnuAboutClick() {
    const QStringList lines{ProgramName, QString(), MakersNotice, QString()};
    m_prompts.messageBox(lines.join(QStringLiteral("\r\n")), QStringLiteral("About ") + ProgramName,
                         Prompts::OkOnly);
}

// Leaving the event loop ends the program: main returns and discards the main window with its
// timer and monitors.
void AboutAndExit::MnuExitClick() {
    m_form.Data1()->CloseRecordSet();
    QCoreApplication::exit(0);
}

// Only the window system's close is the user's; a close the program makes itself, to open the
// window anew, must not end the program. While Exit is off, a new record is being entered that
// closing would drop, so the close is refused with the reason.
bool AboutAndExit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_form || event->type() != QEvent::Close || !event->spontaneous())
        return QObject::eventFilter(watched, event);
    if (!m_form.menuItem(QStringLiteral("MnuExit"))->isEnabled()) {
        event->ignore();
        m_prompts.messageBox(EntryOpenOnClose, QString(), Prompts::OkExclamation);
        return true;
    }
    MnuExitClick();
    return true;
}
