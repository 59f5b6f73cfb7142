/*
 * Builds a font of the given size and weight from sans-serif families listed in order of
 * preference.
 */
#include "Fonts.h"

#include <QStringList>

QFont Fonts::sansSerif(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
