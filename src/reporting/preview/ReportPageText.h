// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/engine/ReportPage.h"

#include <QString>

// A page's texts as a screen reader reads them: one line for each row of texts, top to bottom,
// the texts of a row left to right with a space between them.
namespace ReportPageText {

QString of(const ReportPage& page);

} // namespace ReportPageText
