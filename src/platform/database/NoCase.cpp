#include "platform/database/NoCase.h"

#include <algorithm>

namespace {

unsigned char folded(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

} // namespace

// SQLite stops comparing at a NUL byte within the shorter length and then decides by length
// alone; following it step by step keeps even that corner in agreement with the database.
int NoCase::compareUtf8(const QByteArray& a, const QByteArray& b) {
    const auto* left = reinterpret_cast<const unsigned char*>(a.constData());
    const auto* right = reinterpret_cast<const unsigned char*>(b.constData());
    qsizetype remaining = std::min(a.size(), b.size());
    while (remaining > 0 && *left != 0 && folded(*left) == folded(*right)) {
        ++left;
        ++right;
        --remaining;
    }
    const int difference = remaining > 0 ? int(folded(*left)) - int(folded(*right)) : 0;
    if (difference != 0)
        return difference;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int NoCase::compare(QStringView a, QStringView b) {
    return compareUtf8(a.toUtf8(), b.toUtf8());
}
