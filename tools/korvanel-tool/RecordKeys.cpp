// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordKeys.h"

#include "platform/database/TextOrder.h"

namespace {

// A null text has the null key, or in an ordered key the empty one.
QByteArray keyOf(TextMemo<QByteArray>& memo, const QString& text, bool ordered) {
    if (text.isNull())
        return ordered ? QByteArray("") : QByteArray();
    return memo.of(text, [&] { return TextOrder::sortKey(text); });
}

} // namespace

RecordKeys::Keys RecordKeys::of(const CatalogueRecord& record) {
    return {keyOf(m_artists, record.artist, true), keyOf(m_titles, record.title, true),
            keyOf(m_categories, record.category, false)};
}
