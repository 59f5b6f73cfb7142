// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The values of CriteriaMode: which criterion the criteria dialog asks for.
namespace CriteriaMode {

inline const QString Category = QStringLiteral("Category");
inline const QString Media = QStringLiteral("Media");

} // namespace CriteriaMode
