// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogueRecord.h"
#include "TextMemo.h"

#include <QByteArray>

// The sort keys of a record's texts, as the order table holds them, made once per distinct
// text. One object serves one thread.
class RecordKeys {
public:
    struct Keys {
        QByteArray artist;
        QByteArray title;
        QByteArray category; // null for a record without a category
    };

    Keys of(const CatalogueRecord& record);

private:
    TextMemo<QByteArray> m_artists;
    TextMemo<QByteArray> m_titles;
    TextMemo<QByteArray> m_categories;
};
