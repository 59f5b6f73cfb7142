// The report template reader on any file content.
#include "reporting/engine/ReportError.h"
#include "reporting/engine/ReportTemplate.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QList<FormulaField> fields = {
        {QStringLiteral("Artist"), FormulaField::Type::Text},
        {QStringLiteral("Title"), FormulaField::Type::Text},
        {QStringLiteral("Category"), FormulaField::Type::Text},
        {QStringLiteral("CD"), FormulaField::Type::YesNo},
        {QStringLiteral("LP"), FormulaField::Type::YesNo},
        {QStringLiteral("Cassette"), FormulaField::Type::YesNo},
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ReportTemplate layout = ReportTemplate::parse(text, QStringLiteral("korvanel.rpt"),
                                                            QStringLiteral("Audio"), fields);
        for (int band = 0; band < ReportTemplate::BandCount; ++band)
            layout.height(ReportTemplate::Band(band));
    } catch (const ReportError&) {
        // Refused with a message naming the line, as the report shows it.
    }
    return 0;
}
