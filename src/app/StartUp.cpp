#include "StartUp.h"

#include "Captions.h"
#include "Form1.h"
#include "ProgramState.h"
#include "maintenance/CatalogueRecovery.h"
#include "platform/DataControl.h"
#include "platform/DatabaseError.h"
#include "platform/FileNames.h"
#include "platform/PrivateProfile.h"
#include "platform/Prompts.h"
#include "platform/SSOption.h"
#include "platform/SSPanel.h"

namespace {

const QString Section = QStringLiteral("KORVANEL");
const QString KeyStem = QStringLiteral("Category");
const QString Missing = QStringLiteral("none");
constexpr int BufferSize = 80;

} // namespace

const QString StartUp::WelcomeLine =
    QStringLiteral("Welcome to Korvanel! Your record collection, one release at a time.");

bool StartUp::run(Form1& form, const QString& executableDir) {
    ProgramState& state = form.state();
    form.move(0, 0);
    form.pnlStatus()->setCaption(WelcomeLine);
    state.AppDir = appDirFrom(executableDir);
    form.Data1()->setDatabasePath(state.AppDir + QStringLiteral("KORVANEL.MDB"));
    if (!readCategoryNames(form))
        return false;
    state.CategoryNames.at(9) = StripAmpersands(form.Opt1(9)->caption());
    return openRecords(form);
}

bool StartUp::readCategoryNames(Form1& form) {
    ProgramState& state = form.state();
    const QString iniPath = resolveFileName(state.AppDir + QStringLiteral("KORVANEL.INI"));
    for (int i = 0; i <= 8; ++i) {
        const QString value = GetPrivateProfileString(Section, KeyStem + QString::number(i),
                                                      Missing, BufferSize, iniPath);
        if (value == Missing) {
            form.prompts().messageBox(
                QStringLiteral("The File KORVANEL.INI is missing or corrupted.  Load the file "
                               "from the distribution disk."),
                QStringLiteral("APPLICATION ERROR"), Prompts::OkStop);
            return false;
        }
        form.Opt1(i)->setCaption(value);
        state.CategoryNames.at(size_t(i)) = StripAmpersands(form.Opt1(i)->caption());
    }
    return true;
}

// A catalogue that cannot be opened ends the program in order, after saying why; the file is
// left exactly as it was.
bool StartUp::openRecords(Form1& form) {
    try {
        form.Data1()->ReopenRecordSet();
        return true;
    } catch (const DatabaseError& error) {
        form.prompts().messageBox(
            error.description() +
                QStringLiteral("\n\nKorvanel cannot start without its catalogue.") +
                CatalogueRecovery::advice(form.state().AppDir),
            QString(), Prompts::OkStop);
        return false;
    }
}
