/*
 * Keeps one pair of close and resume callbacks per owner and counts the live Holds. Each new Hold
 * calls the close callbacks again, even while another lives; resuming waits for the last Hold to
 * end.
 */
#include "reporting/engine/ReportConnections.h"

#include <map>

namespace {

std::map<const void*, ReportConnections::Reader>& readers() {
    static std::map<const void*, ReportConnections::Reader> registered;
    return registered;
}

int holds = 0;

// A reader may remove its owner's entry, so the list is copied first.
void forEach(void (*call)(const ReportConnections::Reader&)) {
    // An owner removed during the walk is still called, from the copy.
    const auto current = readers();
    for (const auto& entry : current)
        call(entry.second);
}

} // namespace

void ReportConnections::add(const void* owner, Reader reader) {
    readers()[owner] = std::move(reader);
}

void ReportConnections::remove(const void* owner) {
    readers().erase(owner);
}

bool ReportConnections::held() {
    return holds > 0;
}

ReportConnections::Hold::Hold() {
    ++holds;
    forEach([](const Reader& reader) { reader.close(); });
}

ReportConnections::Hold::~Hold() {
    // With two Holds, the first to end only lowers the count to 1.
    if (--holds == 0)
        forEach([](const Reader& reader) { reader.resume(); });
}
