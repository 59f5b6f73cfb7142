// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Captions.h"

// Works on a copy, so the caller's caption keeps its markers.
QString StripAmpersands(const QString& caption) {
    return QString(caption).remove(u'&');
}
