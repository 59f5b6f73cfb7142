#include "app/StartUp.h"

#include "app/Captions.h"
#include "app/Form1.h"
#include "maintenance/CatalogueRecovery.h"
#include "platform/database/DatabaseError.h"
#include "platform/desktop/ShowWaitCursor.h"
#include "platform/system/FileNames.h"
#include "platform/system/PrivateProfile.h"
#include "platform/system/Prompts.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/SSOption.h"
#include "platform/widgets/SSPanel.h"
#include "state/ProgramState.h"

#include <QCoreApplication>

namespace {

const QString Section = QStringLiteral("KORVANEL");
const QString KeyStem = QStringLiteral("Category");
const QString Missing = QStringLiteral("none");
constexpr int BufferSize = 80;

} // namespace

const QString StartUp::WelcomeLine =
    QStringLiteral("Welcome to Korvanel! Your record collection, one release at a time.");

const QString StartUp::UpgradeLine =
    QStringLiteral("Updating the catalogue to the new order of names, please wait...");

StartUp::StartUp(Form1& form, ProgramState& state, Prompts& prompts)
    : m_form(form)
    , m_state(state)
    , m_prompts(prompts) {}

bool StartUp::run(const QString& executableDir) {
    m_form.move(0, 0);
    m_form.pnlStatus()->setCaption(WelcomeLine);
    m_state.AppDir = appDirFrom(executableDir);
    m_form.Data1()->setDatabasePath(m_state.files().catalogue());
    if (!readCategoryNames())
        return false;
    m_state.CategoryNames.at(9) = StripAmpersands(m_form.Opt1(9)->caption());
    return openRecords();
}

bool StartUp::readCategoryNames() {
    const QString iniPath = m_state.files().ini();
    for (int i = 0; i <= 8; ++i) {
        const QString value = GetPrivateProfileString(Section, KeyStem + QString::number(i),
                                                      Missing, BufferSize, iniPath);
        if (value == Missing) {
            m_prompts.messageBox(
                QStringLiteral("The File KORVANEL.INI is missing or corrupted.  Load the file "
                               "from the distribution disk."),
                QStringLiteral("APPLICATION ERROR"), Prompts::OkStop);
            return false;
        }
        m_form.Opt1(i)->setCaption(value);
        m_state.CategoryNames.at(size_t(i)) = StripAmpersands(m_form.Opt1(i)->caption());
    }
    return true;
}

// A catalogue that cannot be opened ends the program in order, after saying why; the file is
// left exactly as it was.
bool StartUp::openRecords() {
    m_form.Data1()->setBeforeUpgrade([this] { showUpgrade(); });
    try {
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
