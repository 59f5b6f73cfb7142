// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

#include "app/CatalogueOpening.h"
#include "app/Form1.h"
#include "maintenance/CatalogueRecovery.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/desktop/ShowWaitCursor.h"
#include "platform/system/FileNames.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "state/CategoryNames.h"
#include "state/ProgramState.h"

#include <QCoreApplication>

const QString StartUp::WelcomeLine =
    QStringLiteral("Welcome to Korvanel! Your record collection, one release at a time.");

const QString StartUp::UpgradeLine =
    QStringLiteral("Updating the catalogue to the new order of names, please wait...");

StartUp::StartUp(Form1& form, ProgramState& state, Prompts& prompts)
    : m_form(form)
    , m_state(state)
    , m_prompts(prompts) {}

bool StartUp::run(const QString& programFolder, CatalogueOpening* opening) {
    m_opening = opening;
    m_form.move(0, 0);
    m_form.pnlStatus()->setCaption(WelcomeLine);
    m_state.AppDir = appDirFrom(programFolder);
    m_form.Data1()->setDatabasePath(m_state.files().catalogue());
    if (!readCategoryNames())
        return false;
    return openRecords();
}

// The options take the captions read even when one is lacking, up to where it lacks.
bool StartUp::readCategoryNames() {
    const CategoryNames read = CategoryNames::read(m_state.files().ini());
    for (qsizetype i = 0; i < read.captions().size(); ++i)
        m_form.Opt1(int(i))->setCaption(read.captions().at(i));
    if (!read.complete()) {
        CategoryNames::reportMissing(m_prompts);
        return false;
    }
    m_state.CategoryNames = read.names();
    return true;
}

// A catalogue that cannot be opened ends the program in order, after saying why; the file is
// left exactly as it was.
bool StartUp::openRecords() {
    m_form.Data1()->setBeforeUpgrade([this] { showUpgrade(); });
    try {
        std::unique_ptr<Database> opened = m_opening ? m_opening->take() : nullptr;
        if (opened)
            m_form.Data1()->adoptDatabase(std::move(opened));
        else
            CatalogueRecovery::finishInterruptedCompaction(m_state.AppDir);
        m_form.Data1()->ReopenRecordSet();
        m_form.Data1()->setBeforeUpgrade({});
        if (m_form.pnlStatus()->caption() == UpgradeLine)
            m_form.pnlStatus()->setCaption(WelcomeLine);
        return true;
    } catch (const DatabaseError& error) {
        m_form.Data1()->setBeforeUpgrade({});
        m_prompts.messageBox(
            error.description() +
                QStringLiteral("\n\nKorvanel cannot start without its catalogue.") +
                CatalogueRecovery::advice(m_state.AppDir),
            QString(), Prompts::OkStop);
        return false;
    }
}

// The upgrade runs before the window would show; it is shown at once so that the user sees
// why the start takes longer, and painted before the work holds the event loop up.
void StartUp::showUpgrade() {
    m_form.pnlStatus()->setCaption(UpgradeLine);
    m_form.showMaximized();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ShowWaitCursor();
}
