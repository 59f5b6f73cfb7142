#pragma once

#include <functional>

// The report readings that may hold the catalogue open between events: an open preview's page
// count. Before a compaction replaces the catalogue file, closeAll() makes each of them let
// go of it; a preview reopens the new file when it next needs a page. Used from the GUI thread.
namespace ReportConnections {

using Closer = std::function<void()>;

// Registers the closer of owner, replacing an earlier one.
void add(const void* owner, Closer closer);
void remove(const void* owner);
void closeAll();

} // namespace ReportConnections
