#pragma once
// The Lestra home: the program's own folder, never the executable's. It holds the ini files, the recent-sources list, result tables,
// logs and the code-list and empty-database templates copied from data/.
#include <filesystem>
#include <string>

namespace lestra::platform {

// --home DIR; when not set, $LESTRA_HOME, else $XDG_DATA_HOME/lestra
// (~/.local/share/lestra).
void setHomeOverride(const std::filesystem::path& dir);

// The home directory, created on first use with the bundled templates
// ("CISELNIK", "PRAZDDATA", …) copied from the data directory.
const std::filesystem::path& homeDirectory();

// A file inside the home (not necessarily existing), matched without regard to case.
std::filesystem::path homeFile(const std::string& name);

// The bundled data directory: $LESTRA_DATA_DIR, else the source tree's data/.
std::filesystem::path dataDirectory();

// Why bundled templates are missing from the home: the copy that failed (or
// the bundled data that could not be read), with the path and the system's
// reason; empty when every copy was made.
std::string templateCopyProblem();

// The network name of this computer (at most 255 characters).
std::string ComputerName();
// The folder that stands for the Windows directory: "windows" inside the home.
std::string WindowsDirectory();

// Forgets the resolved home (tests).
void resetHomeForTests();

}  // namespace lestra::platform
