// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/database/ReportConnections.h"

void ReportConnections::add(const void* owner, Reader reader) {
    m_readers[owner] = std::move(reader);
}

// Does nothing for an owner that is not registered.
void ReportConnections::remove(const void* owner) {
    m_readers.erase(owner);
}

// A reader may remove its owner's entry, so the list is copied first.
void ReportConnections::forEach(void (*call)(const Reader&)) const {
    const auto current = m_readers;
    for (const auto& entry : current)
        call(entry.second);
}

ReportConnections::Hold::Hold(ReportConnections& connections)
    : m_connections(connections) {
    // Counts before closing, so a reader already finds held() true while its close runs.
    ++m_connections.m_holds;
    m_connections.forEach([](const Reader& reader) { reader.close(); });
}

ReportConnections::Hold::~Hold() {
    // With two Holds alive, the first to end takes the count from 2 to 1 and resumes nothing; the
    // last one resumes every reader then registered.
    if (--m_connections.m_holds == 0)
        m_connections.forEach([](const Reader& reader) { reader.resume(); });
}
