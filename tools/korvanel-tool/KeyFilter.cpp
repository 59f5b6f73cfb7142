// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyFilter.h"

#include <QHashFunctions>

KeyFilter::KeyFilter()
    : m_words(Bits / 64) {}

// Two hashes of the pair give every probe (h1 + i * h2), as good as independent hashes.
template <typename Visit>
void KeyFilter::probe(QByteArrayView artist, QByteArrayView title, Visit visit) {
    const size_t first = qHashMulti(1, artist, title);
    const size_t second = qHashMulti(2, artist, title) | 1;
    for (int i = 0; i < Probes; ++i) {
        const size_t bit = (first + size_t(i) * second) % Bits;
        visit(bit / 64, quint64(1) << (bit % 64));
    }
}

void KeyFilter::add(QByteArrayView artist, QByteArrayView title) {
    probe(artist, title, [&](size_t word, quint64 mask) { m_words[word] |= mask; });
}

bool KeyFilter::mayHold(QByteArrayView artist, QByteArrayView title) const {
    bool all = true;
    probe(artist, title, [&](size_t word, quint64 mask) { all = all && (m_words[word] & mask); });
    return all;
}
