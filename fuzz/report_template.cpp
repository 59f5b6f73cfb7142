// SPDX-License-Identifier: GPL-3.0-or-later
// The report template reader on any file content.
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportTemplate.h"
#include "support/AudioFormulaFields.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ReportTemplate layout = ReportTemplate::parse(text, QStringLiteral("korvanel.rpt"),
                                                            QStringLiteral("Audio"), audioFields);
        for (int band = 0; band < ReportTemplate::BandCount; ++band)
            layout.height(ReportTemplate::Band(band));
    } catch (const ReportError&) {
        // Refused with a message naming the line, as the report shows it.
    }
    return 0;
}
