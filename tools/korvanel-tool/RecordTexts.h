// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"

#include <QByteArray>

// A record's texts in UTF-8, as SQLite stores them, made ahead on another thread than the one
// that writes them: SQLite's own conversion of each text took a fifth of that thread's time.
struct RecordTexts {
    QByteArray artist;
    QByteArray title;
    QByteArray category; // of a record with a category; one without is stored as NULL

    static RecordTexts of(const CatalogueRecord& record) {
        return {record.artist.toUtf8(), record.title.toUtf8(), record.category.toUtf8()};
    }
};
