#pragma once
// File-system access. Data comes from Windows machines, so names inside a
// directory are matched without regard to letter case: every lookup of a file
// whose case is not known goes through resolvePath.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lestra::platform {

namespace fs = std::filesystem;

// "\" becomes "/"; a drive prefix such as "C:" is dropped.
std::string normalizePath(std::string path);

// The existing entry that a path names, with each component matched without
// regard to case when the exact name does not exist; nullopt when none matches.
std::optional<fs::path> resolvePath(const fs::path& path);
// resolvePath, or the path itself (normalized) when nothing exists yet; for creating files.
fs::path resolveOrSame(const fs::path& path);

// The entry named `name` inside `dir`, matched without regard to case.
std::optional<fs::path> findInDirectory(const fs::path& dir, const std::string& name);

bool fileExists(const fs::path& path);       // a regular file (any case)
bool directoryExists(const fs::path& path);  // a directory (any case)

// Whether two paths name one directory: "..", a trailing "/", links and
// letter case do not make another one.
bool sameDirectory(const fs::path& a, const fs::path& b);
// Whether inner is outer or a directory below it, compared as sameDirectory does.
bool directoryWithin(const fs::path& inner, const fs::path& outer);

// Creates a directory with its parents; false on failure.
bool createDirectories(const fs::path& path);

struct FileEntry {
  std::string name;        // as stored on disk
  std::uintmax_t size = 0;
  std::time_t modified = 0;
  bool isDirectory = false;
};

// Entries of dir whose names match the mask ("*" and "?", case-insensitive), sorted by name.
std::vector<FileEntry> listFiles(const fs::path& dir, const std::string& mask = "*");
bool wildcardMatch(const std::string& mask, const std::string& name);

// Copy, rename and delete; false on failure (the reason goes to error when given).
bool copyFile(const fs::path& from, const fs::path& to, bool overwrite = true,
              std::string* error = nullptr);
bool renameFile(const fs::path& from, const fs::path& to, std::string* error = nullptr);
bool deleteFile(const fs::path& path, std::string* error = nullptr);

// An absolute, lexically normal path without a trailing "/": relative paths are
// taken against base (the current directory when base is empty), so a stored
// path means the same thing wherever the program runs next.
fs::path absolutePath(const fs::path& path, const fs::path& base = {});

// Work folders carry the id of the process that made them: "<prefix><pid>".
// Removes those inside dir whose process is no longer running.
void removeStaleWorkEntries(const fs::path& dir, const std::string& prefix);
// A fresh, empty work directory beside target, ".<name>.<tag>-<pid>", for
// building something that is renamed into place when complete. Stale ones of
// the same tag are removed first. Throws std::runtime_error naming it.
fs::path makeWorkSibling(const fs::path& target, const std::string& tag);
// Renames from (a file or a directory) over to in one step: a file replaces
// the old one, a directory takes the place of a missing or empty one. The
// parent directory is synced, so the rename survives a power cut.
bool renameIntoPlace(const fs::path& from, const fs::path& to, std::string* error = nullptr);
// Syncs a file or directory to the device; false on failure.
bool syncPath(const fs::path& path);

// Reads or writes a whole file; throws std::runtime_error naming the path on failure.
// writeFile writes a temporary file beside the target and renames it over the
// target (replaceFile): the target holds its old or its new bytes, never a part.
std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& bytes);

// Makes `complete`, a finished file in the target's directory, the target in
// one step: synced to the device, renamed over the target, the rename synced.
// Throws std::runtime_error naming the target.
void replaceFile(const fs::path& complete, const fs::path& target);

// Tests: writeFile fails as on a full disk (ENOSPC) once this many more bytes
// have been written; nullopt turns it off.
void simulateFullDiskAfter(std::optional<std::uintmax_t> bytes);
// Tests: after n more writes of table files, every write fails as on a full
// disk (ENOSPC); nullopt turns it off. A process whose
// environment has LESTRA_FULL_DISK_AFTER_WRITES=n starts so.
void simulateFullDiskAfterWrites(std::optional<std::uint64_t> writes);
// Counts one write of a table file: false, with errno ENOSPC, when the
// simulated disk is full.
bool writeFits();

}  // namespace lestra::platform
