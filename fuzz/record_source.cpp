// The record source parser of the data control on any text.
#include "platform/database/DatabaseError.h"
#include "platform/database/RecordSource.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const RecordSource source = RecordSource::parse(text);
        source.whereWithoutIndexUse();
    } catch (const DatabaseError&) {
        // Refused with a message, as the data control shows it.
    }
    return 0;
}
