#include "ProgramCategories.h"

#include "ToolFailure.h"
#include "app/Captions.h"
#include "platform/system/PrivateProfile.h"
#include "state/ProgramFiles.h"

namespace {

const QString Section = QStringLiteral("KORVANEL");
const QString KeyStem = QStringLiteral("Category");
const QString Missing = QStringLiteral("none");
const QString OtherName = QStringLiteral("Other");
constexpr int BufferSize = 80;

} // namespace

CategoryField::Names ProgramCategories::read(const ProgramFiles& files) {
    CategoryField::Names names;
    for (int i = 0; i < CategoryField::Other; ++i) {
        const QString value = GetPrivateProfileString(Section, KeyStem + QString::number(i),
                                                      Missing, BufferSize, files.ini());
        if (value == Missing)
            throw ToolFailure(ToolFailure::Failed,
                              QStringLiteral("The File KORVANEL.INI is missing or corrupted (%1 "
                                             "has no %2 in section [%3]).")
                                  .arg(files.ini(), KeyStem + QString::number(i), Section));
        names.at(size_t(i)) = StripAmpersands(value);
    }
    names.at(CategoryField::Other) = OtherName;
    return names;
}
