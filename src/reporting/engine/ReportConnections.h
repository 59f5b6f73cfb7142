#pragma once

#include <functional>

// The report readings that may hold the catalogue open between events: an open preview's page
// count. While a Hold lives (a compaction replacing the catalogue file), each of them has let
// go of the file and starts no reading of its own; a preview goes on when the Hold ends.
// Used from the GUI thread.
namespace ReportConnections {

struct Reader {
    std::function<void()> close;
    std::function<void()> resume;
};

// Registers the reader of owner, replacing an earlier one.
void add(const void* owner, Reader reader);
void remove(const void* owner);
bool held();

class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

} // namespace ReportConnections
