// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The caption without its access-key markers: every "&" is removed, a doubled one included,
// because the stored category names never carry one.
QString StripAmpersands(const QString& caption);
