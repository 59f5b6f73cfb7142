#include "reporting/engine/ReportConnections.h"

#include <map>

namespace {

std::map<const void*, ReportConnections::Closer>& closers() {
    static std::map<const void*, ReportConnections::Closer> registered;
    return registered;
}

} // namespace

void ReportConnections::add(const void* owner, Closer closer) {
    closers()[owner] = std::move(closer);
}

void ReportConnections::remove(const void* owner) {
    closers().erase(owner);
}

void ReportConnections::closeAll() {
    // A closer may remove its owner's entry, so the list is copied first.
    const auto current = closers();
    for (const auto& entry : current)
        entry.second();
}
