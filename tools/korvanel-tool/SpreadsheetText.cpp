// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpreadsheetText.h"

namespace {

constexpr char Apostrophe = '\'';

bool startsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// What an apostrophe in front of a cell is taken off: one that guards a formula character
// or another apostrophe.
bool isGuard(QByteArrayView cell) {
    return cell.size() >= 2 && cell.at(0) == Apostrophe &&
           (startsFormula(cell.at(1)) || cell.at(1) == Apostrophe);
}

} // namespace

bool SpreadsheetText::needsGuard(QByteArrayView cell) {
    return !cell.isEmpty() && (startsFormula(cell.at(0)) || isGuard(cell));
}

void SpreadsheetText::unguard(QByteArray& cell) {
    if (isGuard(cell))
        cell.remove(0, 1);
}
