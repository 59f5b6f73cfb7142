// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/CategoryNames.h"

#include "platform/system/PrivateProfile.h"
#include "platform/system/Prompts.h"
#include "state/Captions.h"

namespace {

// Reads the category captions from the INI file and derives the plain names from them. read fills
// the list from the front, so complete can judge by its size alone. Check complete before relying
// on names, which leaves an empty string for each caption not read.
const QString Missing = QStringLiteral("none");
// A value is used up to 79 characters.
constexpr int BufferSize = 80;

} // namespace

CategoryNames CategoryNames::read(const QString& iniPath) {
    CategoryNames read;
    for (int i = 0; i < FromFile; ++i) {
        const QString value = GetPrivateProfileString(Section, KeyStem + QString::number(i),
                                                      Missing, BufferSize, iniPath);
        // Stopping instead of skipping keeps position equal to category number: without Category3
        // the list holds 0 to 2.
        if (value == Missing)
            break;
        read.m_captions << value;
    }
    return read;
}

void CategoryNames::reportMissing(Prompts& prompts) {
    prompts.messageBox(QStringLiteral("The File KORVANEL.INI is missing or corrupted.  Load the "
                                      "file from the distribution disk."),
                       QStringLiteral("APPLICATION ERROR"), Prompts::OkStop);
}

std::array<QString, 10> CategoryNames::names() const {
    std::array<QString, 10> names;
    for (qsizetype i = 0; i < m_captions.size(); ++i)
        names.at(size_t(i)) = StripAmpersands(m_captions.at(i));
    names.at(FromFile) = StripAmpersands(OtherCaption);
    return names;
}
