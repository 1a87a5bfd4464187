/*
 * Provides the program's file-system layer, in which a path whose letter case may not match the
 * disk is resolved one component at a time. resolveComponents and findInDirectory look up each
 * name exactly first and fall back to a case-folded scan. Nearly every public call resolves its
 * path through resolvePath or resolveOrSame before it acts. Writes go to a temporary sibling that
 * is synced and renamed over the target. Process-wide counters, set by tests or by an environment
 * variable, can make those writes fail as a full disk would.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/codepage.h"

namespace lestra::platform {
namespace {

bool existsNoThrow(const fs::path& p) {
  std::error_code ec;
  // Uses symlink_status, so a dangling link still counts as existing; any error reads as absent.
  return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// Characters of a name folded for comparison; invalid bytes keep their value.
std::u32string foldedChars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decodeUtf8(text, pos, c);
    if (len == 0) {
      // An undecodable byte becomes 0xDC00 plus its value, so byte 0xE9 gives U+DCE9. Names that
      // differ only in such bytes still compare unequal.
      out += static_cast<char32_t>(0xDC00 + static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    out += lowerChar(c);
    pos += len;
  }
  return out;
}

// Greedy glob with backtracking to the last "*". For "*.db" against "a.db.db", the star first
// absorbs "a", fails at the second ".db", then retries from each later position until the final
// ".db" matches.
bool globMatch(const std::u32string& mask, const std::u32string& name) {
  std::size_t m = 0, n = 0, starM = std::u32string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++m, ++n;
    } else if (m < mask.size() && mask[m] == U'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u32string::npos) {
      // Let the last star take one more character and resume matching just after it.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  // Trailing stars match the empty rest, so "abc*" matches "abc".
  return m == mask.size();
}

// Walks the components of path, matching each without regard to case when the
// exact name is missing. Stops at the first component that matches nothing and
// appends the rest verbatim; `complete` tells whether every component matched.
fs::path resolveComponents(const fs::path& input, bool& complete) {
  complete = true;
  const fs::path path(normalizePath(input.string()));
  // Empty for a relative path; lookups then search "." until a component has been added.
  fs::path result = path.root_path();
  bool matching = true;
  for (const fs::path& part : path.relative_path()) {
    if (part.empty()) continue;
    if (!matching) {
      result /= part;
      continue;
    }
    const fs::path exact = result / part;
    // "." and ".." are kept as written because they are never entries returned by a directory
    // scan.
    if (part == "." || part == ".." || existsNoThrow(exact)) {
      result = exact;
      continue;
    }
    // Only the filename of the match is taken, so the spelling found on disk replaces the
    // requested one.
    if (auto found = findInDirectory(result.empty() ? fs::path(".") : result, part.string())) {
      result = result.empty() ? found->filename() : result / found->filename();
      continue;
    }
    // After the first miss, the remaining components are appended verbatim, since nothing below a
    // missing directory can be listed.
    matching = false;
    complete = false;
    result = exact;
  }
  return result;
}

std::string systemMessage(const std::error_code& ec) { return ec.message(); }

}  // namespace

std::string normalizePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    path.erase(0, 2);
  return path;
}

std::optional<fs::path> findInDirectory(const fs::path& dir, const std::string& name) {
  if (name.empty()) return std::nullopt;
  // Exact hits skip the scan entirely.
  if (existsNoThrow(dir / name)) return dir / name;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    // The directory itself may be spelled in another case.
    bool complete = false;
    const fs::path resolved = resolveComponents(dir, complete);
    // Stops when the directory cannot be resolved or resolves to itself; otherwise the recursion
    // would never end.
    if (!complete || resolved == dir) return std::nullopt;
    return findInDirectory(resolved, name);
  }
  // Several spellings may exist side by side; take the first in byte order so the
  // answer does not depend on directory order.
  std::optional<std::string> best;
  // A failed increment ends the scan with whatever was found so far.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    // Case pairs of the folded letters have equal UTF-8 lengths: a cheap first test.
    if (entry.size() == name.size() && equalsIgnoreCase(entry, name) && (!best || entry < *best))
      best = std::move(entry);
  }
  if (!best) return std::nullopt;
  return dir / *best;
}

std::optional<fs::path> resolvePath(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  // An existing path is returned untouched, even when it is not normalized.
  if (existsNoThrow(path)) return path;
  bool complete = false;
  fs::path resolved = resolveComponents(path, complete);
  // Every component must have matched, and the assembled path must exist.
  if (!complete || !existsNoThrow(resolved)) return std::nullopt;
  return resolved;
}

fs::path resolveOrSame(const fs::path& path) {
  if (path.empty()) return path;
  if (existsNoThrow(path)) return path;
  bool complete = false;
  // A partial match is still returned: the existing prefix in its disk spelling, followed by the
  // missing tail as given.
  return resolveComponents(path, complete);
}

bool fileExists(const fs::path& path) {
  auto resolved = resolvePath(path);
  std::error_code ec;
  return resolved && fs::is_regular_file(*resolved, ec);
}

bool directoryExists(const fs::path& path) {
  auto resolved = resolvePath(path);
  std::error_code ec;
  return resolved && fs::is_directory(*resolved, ec);
}

bool sameDirectory(const fs::path& a, const fs::path& b) {
  auto resolved = [](const fs::path& p) {
    std::error_code ec;
    // weakly_canonical follows links for the existing prefix. If it fails, only the lexical form
    // is compared.
    fs::path path = fs::weakly_canonical(absolutePath(normalizePath(p.string())), ec);
    if (ec) path = absolutePath(p).lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // Case is folded byte by byte with std::tolower, so only single-byte letters fold.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  };
  return resolved(a) == resolved(b);
}

bool directoryWithin(const fs::path& inner, const fs::path& outer) {
  const fs::path o = absolutePath(outer);
  // Climbs from inner toward the root. For inner /a/b/c and outer /a/b, the test fails at /a/b/c
  // and succeeds at /a/b.
  for (fs::path p = absolutePath(inner);; p = p.parent_path()) {
    if (sameDirectory(p, o)) return true;
    // At the root there is no parent left to try.
    if (!p.has_relative_path()) return false;
  }
}

bool createDirectories(const fs::path& path) {
  if (path.empty()) return false;
  // Reuses the disk spelling of any parents that already exist, so "DATA/new" lands in an existing
  // "data".
  const fs::path target = resolveOrSame(path);
  std::error_code ec;
  fs::create_directories(target, ec);
  // Success is judged by the result, so a directory that already existed returns true.
  return fs::is_directory(target, ec);
}

bool wildcardMatch(const std::string& mask, const std::string& name) {
  const std::u32string folded = foldedChars(name);
  std::size_t start = 0;
  // Dialog masks may list several patterns: "*.DB;*.dbf".
  while (start <= mask.size()) {
    std::size_t end = mask.find(';', start);
    if (end == std::string::npos) end = mask.size();
    std::string one = mask.substr(start, end - start);
    // Without this, the glob "*.*" would demand a dot and reject "README".
    if (one == "*.*") one = "*";  // every name, with or without a dot
    if (!one.empty() && globMatch(foldedChars(one), folded)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<FileEntry> listFiles(const fs::path& dir, const std::string& mask) {
  std::vector<FileEntry> out;
  const auto resolved = resolvePath(dir);
  if (!resolved) return out;
  std::error_code ec;
  fs::directory_iterator it(*resolved, ec);
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    FileEntry entry;
    entry.name = it->path().filename().string();
    if (!wildcardMatch(mask, entry.name)) continue;
    struct stat st {};
    // stat follows links, so a link to a directory lists as a directory. If stat fails, the entry
    // keeps its zero defaults.
    if (::stat(it->path().c_str(), &st) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.size = entry.isDirectory ? 0 : static_cast<std::uintmax_t>(st.st_size);
      entry.modified = st.st_mtime;
    }
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) {
    const auto fa = foldedChars(a.name), fb = foldedChars(b.name);
    // Names equal after folding fall back to raw bytes, which makes the order deterministic.
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return out;
}

bool copyFile(const fs::path& from, const fs::path& to, bool overwrite, std::string* error) {
  const auto source = resolvePath(from);
  if (!source) {
    if (error) *error = "File not found: " + from.string();
    return false;
  }
  const fs::path target = resolveOrSame(to);
  std::error_code ec;
  // fs::equivalent catches the same file reached through another spelling or link.
  if (fs::exists(target, ec) && fs::equivalent(*source, target, ec)) {
    if (error) *error = "Cannot copy " + source->string() + " onto itself";
    return false;
  }
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  // copy_file can return false without an error code when the target exists and overwrite is off,
  // which is why the message falls back to "target exists".
  if (!fs::copy_file(*source, target, options, ec) || ec) {
    if (error)
      *error = "Cannot copy " + source->string() + " to " + target.string() + ": " +
               (ec ? systemMessage(ec) : std::string("target exists"));
    return false;
  }
  return true;
}

bool renameFile(const fs::path& from, const fs::path& to, std::string* error) {
  const auto source = resolvePath(from);
  if (!source) {
    if (error) *error = "File not found: " + from.string();
    return false;
  }
  fs::path target = resolveOrSame(to);
  std::error_code ec;
  // A rename never replaces another file; a change of letter case only is
  // allowed.
  if (existsNoThrow(target) && !fs::equivalent(*source, target, ec)) {
    if (error) *error = "Cannot rename " + source->string() + " to " + target.string() +
                        ": target exists";
    return false;
  }
  // For a case-only rename, resolveOrSame returned the source's own spelling. The requested
  // spelling is used instead, so "data.db" → "DATA.DB" really renames.
  if (existsNoThrow(target)) target = fs::path(normalizePath(to.string()));
  fs::rename(*source, target, ec);
  if (ec) {
    if (error) *error = "Cannot rename " + source->string() + " to " + target.string() + ": " +
                        systemMessage(ec);
    return false;
  }
  return true;
}

bool deleteFile(const fs::path& path, std::string* error) {
  const auto target = resolvePath(path);
  if (!target) {
    if (error) *error = "File not found: " + path.string();
    return false;
  }
  std::error_code ec;
  // symlink_status lets a link to a directory be removed, while a real directory is refused.
  if (fs::is_directory(fs::symlink_status(*target, ec))) {
    if (error) *error = "Cannot delete " + target->string() + ": is a directory";
    return false;
  }
  if (!fs::remove(*target, ec) || ec) {
    if (error) *error = "Cannot delete " + target->string() + ": " + systemMessage(ec);
    return false;
  }
  return true;
}

fs::path absolutePath(const fs::path& path, const fs::path& base) {
  fs::path p(normalizePath(path.string()));
  if (p.empty()) p = ".";
  if (p.is_relative()) {
    std::error_code ec;
    // A relative base is itself made absolute first. If current_path fails, from stays empty.
    const fs::path from = base.empty() ? fs::current_path(ec) : absolutePath(base);
    p = from / p;
  }
  // Removes "." and ".." lexically without touching the disk; a trailing "/" may remain and is
  // stripped below.
  p = p.lexically_normal();
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

namespace {
// The process id that ends an entry name after prefix; 0 when there is none.
pid_t workEntryPid(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size());
  // At most nine digits keeps the value within pid_t. ".x.build-4711" with prefix ".x.build-"
  // yields 4711; "-12a" yields 0.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

// Signal 0 only checks existence. EPERM means a process of another user still holds the id, so its
// entry is kept.
bool processRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }
}  // namespace

void removeStaleWorkEntries(const fs::path& dir, const std::string& prefix) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  std::vector<fs::path> stale;
  // Stale paths are only collected here and removed after the scan, so the directory is not
  // changed while it is iterated.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const pid_t pid = workEntryPid(it->path().filename().string(), prefix);
    if (pid > 0 && pid != ::getpid() && !processRunning(pid)) stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove_all(p, ec);
}

fs::path makeWorkSibling(const fs::path& target, const std::string& tag) {
  const fs::path absolute = absolutePath(target);
  const fs::path parent = absolute.parent_path();
  // Target /d/result.db with tag "build" gives the prefix ".result.db.build-", and the directory
  // becomes /d/.result.db.build-<pid>.
  const std::string prefix = std::string(".").append(absolute.filename().string()).append(".").append(tag).append("-");
  removeStaleWorkEntries(parent, prefix);
  const fs::path work = parent / (prefix + std::to_string(::getpid()));
  std::error_code ec;
  // Clears a leftover from an earlier call in this same process, which the stale sweep skips
  // because the pid is its own.
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec || !fs::is_directory(work, ec))
    throw std::runtime_error("Cannot create " + work.string() + ": " +
                             (ec ? systemMessage(ec) : std::string("not a directory")));
  return work;
}

bool syncPath(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool renameIntoPlace(const fs::path& from, const fs::path& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    if (error) *error = "Cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  fs::path parent = to.parent_path();
  // The sync result is ignored: the rename has already happened either way.
  syncPath(parent.empty() ? fs::path(".") : parent);
  return true;
}

std::string readFile(const fs::path& path) {
  const fs::path target = resolveOrSame(path);
  std::error_code ec;
  // A directory opens like a file on Linux and would read as empty.
  if (fs::is_directory(target, ec))
    throw std::runtime_error("Cannot read " + target.string() + ": is a directory");
  std::ifstream in(target, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + target.string() + ": " + std::strerror(errno));
  // Reads byte for byte in binary mode, so line ends and code-page bytes are kept as stored.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read " + target.string());
  return bytes;
}

namespace {

// Bytes that writes may still take before they fail as on a full disk (tests).
std::optional<std::uintmax_t> g_fullDiskAfter;

// Writes what the simulated disk still takes; false (errno ENOSPC) when it is full.
bool writeAll(std::FILE* f, const std::string& bytes) {
  std::size_t n = bytes.size();
  // With 100 bytes left and 150 requested, only 100 are written, the budget drops to 0, and the
  // call reports ENOSPC.
  if (g_fullDiskAfter) n = static_cast<std::size_t>(std::min<std::uintmax_t>(n, *g_fullDiskAfter));
  bool ok = std::fwrite(bytes.data(), 1, n, f) == n;
  if (g_fullDiskAfter) *g_fullDiskAfter -= n;
  if (ok && n < bytes.size()) {
    errno = ENOSPC;
    return false;
  }
  return ok;
}

void syncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The directory sync is best effort; its failure is not reported.
  if (fd < 0) return;  // the rename stands; only its durability is not forced
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void simulateFullDiskAfter(std::optional<std::uintmax_t> bytes) { g_fullDiskAfter = bytes; }

namespace {
std::optional<std::uint64_t> writesFromEnvironment() {
  const char* text = std::getenv("LESTRA_FULL_DISK_AFTER_WRITES");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  // The whole value must be digits: "5x" turns the simulation off.
  if (*end != '\0') return std::nullopt;
  return n;
}
// Read once during static initialization, before main runs.
std::optional<std::uint64_t> g_writesLeft = writesFromEnvironment();
}  // namespace

void simulateFullDiskAfterWrites(std::optional<std::uint64_t> writes) {
  g_writesLeft = writes;
}

bool writeFits() {
  if (!g_writesLeft) return true;
  // With n = 2, two calls succeed and every later call fails until the counter is reset.
  if (*g_writesLeft == 0) {
    errno = ENOSPC;
    return false;
  }
  --*g_writesLeft;
  return true;
}

void replaceFile(const fs::path& complete, const fs::path& target) {
  int fd = ::open(complete.c_str(), O_RDONLY | O_CLOEXEC);
  // The data is synced before the rename, so the new name never points at contents still only in
  // cache.
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  // Taken before close, which could overwrite errno.
  int err = errno;
  if (fd >= 0) ::close(fd);
  if (ok && std::rename(complete.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) throw std::runtime_error("Cannot write " + target.string() + ": " + std::strerror(err));
  syncDirectory(target.parent_path());
}

void writeFile(const fs::path& path, const std::string& bytes) {
  const fs::path target = resolveOrSame(path);
  // Write beside the target and rename over it, so an interrupted write never
  // leaves a half file under the real name.
  static std::atomic<unsigned> counter{0};
  fs::path temp = target;
  // The pid and a per-process counter keep concurrent writers in other threads or processes off
  // the same temporary name.
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw std::runtime_error("Cannot write " + target.string() + ": " + std::strerror(errno));
  bool ok = writeAll(f, bytes);
  ok = ok && std::fflush(f) == 0;
  // Saved before fclose can change errno, so the message names the first failure.
  const int savedErrno = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(temp.c_str());
    throw std::runtime_error("Cannot write " + target.string() + ": " + std::strerror(savedErrno));
  }
  struct stat st {};
  // Copies the old file's permission bits, so replacing a file does not reset its mode.
  if (::stat(target.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
  try {
    replaceFile(temp, target);
  } catch (...) {
    // Keeps failed attempts from leaving temporaries beside the target.
    std::remove(temp.c_str());
    throw;
  }
}

}  // namespace lestra::platform
