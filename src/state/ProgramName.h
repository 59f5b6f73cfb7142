// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's name as its windows, boxes and printed files show it.
inline const QString ProgramName = QStringLiteral("Korvanel");
