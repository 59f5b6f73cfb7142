// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The leading apostrophe that makes a spreadsheet take a cell as text rather than run it as a
// formula. A cell that starts with =, +, -, @, a tab or a carriage return gets one; so does a
// cell that starts with an apostrophe followed by one of those or by another apostrophe, so
// that taking one apostrophe off exactly such cells gives every value back byte for byte. A
// name such as "'Til Tuesday" is neither guarded nor changed on the way back.
namespace SpreadsheetText {

// True when the cell is written with an apostrophe in front.
bool needsGuard(QByteArrayView cell);
// The value a guarded cell stands for; any other cell as it is.
void unguard(QByteArray& cell);

} // namespace SpreadsheetText
