#pragma once

#include "platform/database/TextOrder.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The sort key of each text of a column, made once while the text keeps coming back: a file
// repeats its artists (and short titles) over many rows, and making a key is the costliest
// step of a row. The memo starts afresh when it holds Limit texts, so its memory stays small
// and it follows a file sorted by the column as well as one in any order.
class SortKeyMemo {
public:
    static constexpr qsizetype Limit = 4096;

    // The key of text; a null text has the null key (stored as NULL).
    QByteArray keyOf(const QString& text) {
        if (text.isNull())
            return {};
        const auto found = m_keys.constFind(text);
        if (found != m_keys.constEnd())
            return *found;
        if (m_keys.size() >= Limit)
            m_keys.clear();
        return *m_keys.insert(text, TextOrder::sortKey(text));
    }

private:
    QHash<QString, QByteArray> m_keys;
};
