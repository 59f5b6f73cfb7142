// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One row of table Audio as the tool reads and writes it; a null category is stored as NULL.
struct CatalogueRecord {
    QString artist;
    QString title;
    QString category;
    bool cd = false;
    bool lp = false;
    bool cassette = false;
};
