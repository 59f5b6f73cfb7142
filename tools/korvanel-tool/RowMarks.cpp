// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowMarks.h"

#include <bit>

namespace {

// Keeps a set of row numbers as bits for the span from m_first on, and as an ordered set for rows
// outside it. Marking, testing and visiting share one layout: offset / 64 picks the word, offset %
// 64 the bit.
constexpr qint64 WordBits = 64;

} // namespace

// A negative count gives an empty span, so every row is a stray. Rounding up makes room for a
// partly used last word: 130 rows take (130 + 63) / 64 = 3 words.
RowMarks::RowMarks(qint64 first, qint64 count)
    : m_first(first)
    , m_span(qMax<qint64>(count, 0))
    , m_words(size_t((m_span + WordBits - 1) / WordBits), 0) {}

bool RowMarks::inSpan(qint64 row) const {
    return row >= m_first && row - m_first < m_span;
}

void RowMarks::mark(qint64 row) {
    // A row marked twice is counted once.
    if (isMarked(row))
        return;
    ++m_count;
    if (!inSpan(row)) {
        m_strays.insert(row);
        return;
    }
    const qint64 offset = row - m_first;
    m_words[size_t(offset / WordBits)] |= quint64(1) << (offset % WordBits);
}

bool RowMarks::isMarked(qint64 row) const {
    if (!inSpan(row))
        return m_strays.contains(row);
    const qint64 offset = row - m_first;
    return (m_words[size_t(offset / WordBits)] >> (offset % WordBits)) & 1;
}

bool RowMarks::visit(const std::function<bool(qint64 row)>& visit) const {
    for (size_t word = 0; word < m_words.size(); ++word) {
        // Each round clears the lowest set bit, so only marked rows cost a step: with m_first 1,
        // word 1 holding binary 101000 gives rows 1 + 64 + 3 = 68, then 70.
        for (quint64 bits = m_words[word]; bits != 0; bits &= bits - 1) {
            if (!visit(m_first + qint64(word) * WordBits + std::countr_zero(bits)))
                return false;
        }
    }
    for (const qint64 row : m_strays) {
        if (!visit(row))
            return false;
    }
    return true;
}
