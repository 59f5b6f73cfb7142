// SPDX-License-Identifier: GPL-3.0-or-later
// The selection formula language on any text: parsed, and when it parses, evaluated against
// records with filled, empty and missing fields.
#include "reporting/engine/Formula.h"

#include "reporting/engine/FormulaError.h"
#include "support/AudioFormulaFields.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QList<QVariantList> records = {
        {QStringLiteral("ABBA"), QStringLiteral("Arrival"), QStringLiteral("Pop"), true, false,
         true},
        {QStringLiteral("\u00c9dith Piaf"), QString(), QVariant(), QVariant(), false, true},
        {},
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Formula formula(text, QStringLiteral("Audio"), audioFields);
        for (const QVariantList& record : records)
            formula.selects(record);
    } catch (const FormulaError&) {
        // Refused with a message, as the report shows it.
    }
    return 0;
}
