// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class Prompts;

// The ten categories: Category0 to Category8 of section [KORVANEL] in KORVANEL.INI, each the
// caption of a category option with "&" marking its access key, then the built-in tenth. The
// names stored with records are the captions without their ampersands.
class CategoryNames {
public:
    static constexpr int FromFile = 9;
    static inline const QString Section = QStringLiteral("KORVANEL");
    static inline const QString KeyStem = QStringLiteral("Category");
    static inline const QString OtherCaption = QStringLiteral("Oth&er");

    // Reads the captions in order up to the first the file lacks; a missing file or section
    // lacks them all, and a value that is exactly "none" counts as lacking.
    static CategoryNames read(const QString& iniPath);
    // The box that ends the program when the file could not give all nine.
    static void reportMissing(Prompts& prompts);

    // The file's captions as read, at most nine.
    const QStringList& captions() const { return m_captions; }
    bool complete() const { return m_captions.size() == FromFile; }
    // The nine names and Other's; only a complete read has them all.
    std::array<QString, 10> names() const;

private:
    QStringList m_captions;
};
