// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace {

// The first of the families installed here, matched once: naming a missing family makes
// fontconfig search for a fallback for every font the window creates, and listing every
// installed family to check first costs more than building the whole window.
QString installedFamily() {
    static const QString family = [] {
        QFont preferred;
        preferred.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                               QStringLiteral("DejaVu Sans")});
        return QFontInfo(preferred).family();
    }();
    return family;
}

} // namespace

QFont Fonts::sansSerif(double points, bool bold) {
    QFont font;
    if (!installedFamily().isEmpty())
        font.setFamily(installedFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
