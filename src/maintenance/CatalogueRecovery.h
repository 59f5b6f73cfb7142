#pragma once

#include <QString>

// What to tell the user when the catalogue is missing at start-up but a compaction left a whole
// catalogue under its copy or backup name, as an interrupted compaction can.
namespace CatalogueRecovery {

// Empty when "korvanel.mdb" is there or no whole catalogue is left under the other names;
// otherwise a paragraph, starting with a blank line, that names the file and how to recover.
QString advice(const QString& appDir);

} // namespace CatalogueRecovery
