// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>

// The readings that may hold a database file open between events, such as an open report
// preview's page count. While a Hold lives (a compaction replacing the file), each of them has
// let go of the file and starts no reading of its own; each goes on when the last Hold ends.
// The program's host owns one and hands it to the report previews and to the compaction. Used
// from the GUI thread.
class ReportConnections {
public:
    struct Reader {
        std::function<void()> close;
        std::function<void()> resume;
    };

    class Hold {
    public:
        explicit Hold(ReportConnections& connections);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ReportConnections& m_connections;
    };

    ReportConnections() = default;
    ReportConnections(const ReportConnections&) = delete;
    ReportConnections& operator=(const ReportConnections&) = delete;

    // Registers the reader of owner, replacing an earlier one.
    void add(const void* owner, Reader reader);
    void remove(const void* owner);
    bool held() const { return m_holds > 0; }

private:
    void forEach(void (*call)(const Reader&)) const;

    std::map<const void*, Reader> m_readers;
    int m_holds = 0;
};
