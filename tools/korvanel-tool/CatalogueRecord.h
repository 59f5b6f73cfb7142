// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// One row of table Audio as the tool reads and writes it; a null category is stored as NULL.
struct CatalogueRecord {
    QString artist;
    QString title;
    QString category;
    bool cd = false;
    bool lp = false;
    bool cassette = false;

    // The media the record is on, as the reports name them: "CD + LP", or "no medium".
    QString mediaText() const {
        QStringList media;
        if (cd)
            media << QStringLiteral("CD");
        if (lp)
            media << QStringLiteral("LP");
        if (cassette)
            media << QStringLiteral("Cassette");
        return media.isEmpty() ? QStringLiteral("no medium") : media.join(QStringLiteral(" + "));
    }
};
