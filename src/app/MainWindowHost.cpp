// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindowHost.h"

#include "app/AboutAndExit.h"
#include "app/CatalogueOpening.h"
#include "app/Form1.h"
#include "app/LockIndicators.h"
#include "app/StartUp.h"
#include "app/StatusBarClock.h"
#include "maintenance/CompactFile.h"
#include "maintenance/MaintenanceMenu.h"
#include "platform/widgets/DataControl.h"
#include "records/CatalogueTable.h"
#include "records/OrderProgress.h"
#include "records/RecordButtons.h"
#include "records/RecordDisplay.h"
#include "records/RecordEntry.h"
#include "reporting/PrintCommand.h"
#include "selection/CriteriaMenu.h"

#include <QApplication>

namespace {

// The bundle refers to controls of this one form, so it is of use only while that form lives; each
// new main window needs a bundle of its own.
RecordControls recordControls(Form1& form) {
    RecordControls controls;
    controls.Text1 = form.Text1();
    controls.Text2 = form.Text2();
    controls.ChkCD = form.ChkCD();
    controls.ChkLP = form.ChkLP();
    controls.ChkCassette = form.ChkCassette();
    controls.Opt1 = form.Opt1Array();
    controls.Opt1Group = form.Opt1Group();
    controls.Data1 = form.Data1();
    controls.CmdAdd = form.CmdAdd();
    controls.CmdUpdate = form.CmdUpdate();
    controls.CmdDelete = form.CmdDelete();
    controls.pnlStatus = form.pnlStatus();
    // Reset Criteria reads the records again, which would drop a new record as Refresh would,
    // and Compact File closes them.
    for (const char* name :
         {"MnuRefresh", "MnuExit", "MnuSetCriteria", "MnuResetCriteria", "MnuCompact"})
        controls.leavingItems << form.menuItem(QString::fromLatin1(name));
    // The callback holds the form by reference, so it must not be called once the form is gone.
    controls.AdjustStatusFont = [&form] {
        form.AdjustStatusFont();
    };
    return controls;
}

// MnuResetCriteria is handed out here and also by recordControls as a leaving item, so one menu
// item serves both the selection and the records.
SelectionControls selectionControls(Form1& form) {
    SelectionControls controls;
    controls.MnuByArtist = form.menuItem(QStringLiteral("MnuByArtist"));
    controls.MnuByCategory = form.menuItem(QStringLiteral("MnuByCategory"));
    controls.MnuByMedia = form.menuItem(QStringLiteral("MnuByMedia"));
    controls.MnuResetCriteria = form.menuItem(QStringLiteral("MnuResetCriteria"));
    controls.Data1 = form.Data1();
    controls.window = &form;
    controls.Opt1 = form.Opt1Array();
    return controls;
}

// The values are matched by position. The two menu items come from the same call, so exchanging
// them would compile and swap Refresh with Compact File.
MaintenanceControls maintenanceControls(Form1& form) {
    return {form.menuItem(QStringLiteral("MnuRefresh")),
            form.menuItem(QStringLiteral("MnuCompact")), form.Data1()};
}

} // namespace

// CompactFile takes m_reportConnections by reference, which works because the header declares that
// member before m_compaction and so it is built first. The two callbacks capture the host and are
// what closes and reopens the window around a compaction.
MainWindowHost::MainWindowHost(ProgramState& state, Prompts& prompts, const QString& programFolder)
    : m_state(state)
    , m_prompts(prompts)
    , m_programFolder(programFolder)
    , m_compaction(new CompactFile({[this] { closeMainWindow(); },
                                    [this] {
                                        return openMainWindow();
                                    }},
                                   state, prompts, m_reportConnections, this)) {
    // Other windows (the compaction window) never keep the program alive on their own.
    QApplication::setQuitOnLastWindowClosed(false);
}

// The form has no parent to delete it, so the host does. A window already closed has cleared the
// QPointer, and deleting null does nothing. Deleting it here, before the members go, keeps
// m_reportConnections alive for the form's PrintCommand.
MainWindowHost::~MainWindowHost() {
    delete m_form;
}

// Each part of the program is a child object of the window that acts on the controls it was
// given; nothing else connects them.
std::unique_ptr<Form1> MainWindowHost::buildMainWindow(ProgramState& state, Prompts& prompts,
                                                       ReportConnections& reportConnections,
                                                       CompactFile* compaction) {
    auto form = std::make_unique<Form1>(prompts);
    const RecordControls records = recordControls(*form);
    // The order matters: the display takes the entry by reference, and the buttons take both. With
    // the form as their parent, they are deleted along with it.
    auto* entry = new RecordEntry(*form->Data1(), state, form.get());
    auto* display = new RecordDisplay(records, *entry, state, prompts, form.get());
    new RecordButtons(records, *display, *entry, prompts, form.get());
    new OrderProgress(form->Data1(), form->pnlStatus(), form.get());
    new AboutAndExit(*form, prompts);
    new StatusBarClock(*form, form.get());
    new LockIndicators(*form, form.get());
    auto* criteria = new CriteriaMenu(selectionControls(*form), state, prompts, form.get());
    QObject::connect(form.get(), &Form1::activated, criteria,
                     &CriteriaMenu::ResynchroniseCheckMarks);
    new MaintenanceMenu(maintenanceControls(*form), compaction, prompts, form.get());
    new PrintCommand(form->menuItem(QStringLiteral("mnuPrint")), form.get(), form->pnlStatus(),
                     state, prompts, reportConnections, form.get());
    return form;
}

// StartUp works on a form still held by the unique_ptr. If it returns false, the form is destroyed
// on return, m_form stays as it was, and no quit is triggered because the destroyed handler is not
// yet connected.
bool MainWindowHost::openMainWindow() {
    CatalogueOpening opening(m_programFolder, CatalogueTable::shape());
    std::unique_ptr<Form1> form =
        buildMainWindow(m_state, m_prompts, m_reportConnections, m_compaction);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!StartUp(*form, m_state, m_prompts).run(m_programFolder, &opening))
        return false;
    // From here the form deletes itself on closing, and the QPointer turns null when that happens.
    m_form = form.release();
    // Quitting when the last window closes is switched off in the constructor, so this handler is
    // what ends the program when the user closes the window.
    connect(m_form, &QObject::destroyed, this, [this] {
        if (!m_reopening)
            QCoreApplication::quit();
    });
    m_form->showMaximized();
    return true;
}

// Deleting the form runs its destroyed handler before delete returns, so the flag must be set
// around exactly this statement. A deferred deletion would find it false again and quit the
// program in the middle of a compaction.
void MainWindowHost::closeMainWindow() {
    m_reopening = true;
    delete m_form;
    m_reopening = false;
}

// Null before the first successful opening and again after the window has closed.
Form1* MainWindowHost::mainWindow() const {
    return m_form;
}
