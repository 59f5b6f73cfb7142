#include "platform/widgets/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// The first of the families installed here, looked up once: naming a missing family makes
// fontconfig search for a fallback for every font the window creates.
QString installedFamily() {
    static const QString family = [] {
        const QStringList preferred = {QStringLiteral("MS Sans Serif"),
                                       QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                       QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
        // The list of installed families, unlike hasFamily(), needs no alias lookup in
        // fontconfig, which costs more than building the whole window.
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : preferred) {
            if (installed.contains(name, Qt::CaseInsensitive))
                return name;
        }
        return QString();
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
