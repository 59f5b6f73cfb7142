// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <vector>

// A Bloom filter over pairs of sort keys (artist, title): says for certain that a pair was
// never added, so the import looks up only the rows that may be duplicates. Its size is
// fixed, so a larger file costs more false alarms (each a lookup) and no more memory.
class KeyFilter {
public:
    KeyFilter();

    void add(QByteArrayView artist, QByteArrayView title);
    bool mayHold(QByteArrayView artist, QByteArrayView title) const;

private:
    static constexpr size_t Bits = size_t(1) << 24; // 2 MiB: 0.2% false alarms at 1M pairs
    static constexpr int Probes = 4;

    template <typename Visit>
    static void probe(QByteArrayView artist, QByteArrayView title, Visit visit);

    std::vector<quint64> m_words;
};
