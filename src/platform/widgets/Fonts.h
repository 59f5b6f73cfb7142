// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The program's windows were drawn in MS Sans Serif; where it is missing, a sans serif of
// similar width stands in, so that captions fit the places laid out for them.
namespace Fonts {
QFont sansSerif(double points, bool bold);
} // namespace Fonts
