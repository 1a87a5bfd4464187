/*
 * Decides where the program's home directory lies and creates it on first use, taking the first
 * available of an override, LESTRA_HOME, an absolute XDG_DATA_HOME, or HOME or the password entry.
 * homeDirectory caches the result under homeMutex; setHomeOverride and resetHomeForTests clear
 * that cache so the next call resolves again. On each resolution, the bundled data directory's
 * entries that the home lacks are copied in, and the first failure is kept for
 * templateCopyProblem.
 */
#include "platform/home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/file_system.h"
#include "platform/ui_port.h"

#ifndef LESTRA_DATA_DIR
#define LESTRA_DATA_DIR "data"
#endif

namespace lestra::platform {
namespace {

// Guards overrideDir, resolvedHome and copyProblem.
std::mutex homeMutex;
std::filesystem::path overrideDir;
std::optional<std::filesystem::path> resolvedHome;
std::string copyProblem;  // the first template copy that failed

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::filesystem::path chooseHome() {
  if (!overrideDir.empty()) return overrideDir;
  if (auto home = environment("LESTRA_HOME"); !home.empty()) return home;
  // XDG asks to ignore a relative $XDG_DATA_HOME.
  if (auto xdg = environment("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
    return std::filesystem::path(xdg) / "lestra";
  std::string user = environment("HOME");
  if (user.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) user = pw->pw_dir;
  const std::filesystem::path base =
      user.empty() ? std::filesystem::path(".") : std::filesystem::path(user);
  return base / ".local" / "share" / "lestra";
}

// Copies each bundled entry that the home lacks. Copies go to a temporary name
// first, so an interrupted copy is redone next time instead of left half done.
void copyTemplates(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  const fs::path data = dataDirectory();
  std::error_code ec;
  fs::directory_iterator it(data, ec);
  auto unreadable = [&] {
    copyProblem = "Cannot read the bundled data " + absolutePath(data).string() + ": " + ec.message() +
                  "; its templates are not copied to " + home.string();
    // Bundled data that is not there at all is no fault of the user's.
    if (ec != std::errc::no_such_file_or_directory) ui().warning(copyProblem);
  };
  if (ec) return unreadable();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return unreadable();
    const std::string name = it->path().filename().string();
    // Matching ignores case, so an entry the user already has in any spelling is never
    // overwritten.
    if (findInDirectory(home, name)) continue;
    const fs::path temp = home / (".copy-" + name + "-" + std::to_string(::getpid()));
    std::error_code copyError;
    // Clears a temporary left by an interrupted earlier copy from this same pid.
    fs::remove_all(temp, copyError);
    fs::copy(it->path(), temp, fs::copy_options::recursive, copyError);
    // The rename happens only after the whole tree has been copied, so a partial entry never
    // appears under the real name.
    if (!copyError) fs::rename(temp, home / name, copyError);
    if (copyError) {
      std::error_code ignored;
      fs::remove_all(temp, ignored);
      const std::string text =
          "Cannot copy " + it->path().string() + " to " + (home / name).string() + ": " + copyError.message();
      if (copyProblem.empty()) copyProblem = text;
      ui().warning(text);
    }
  }
}

}  // namespace

void setHomeOverride(const std::filesystem::path& dir) {
  std::lock_guard lock(homeMutex);
  overrideDir = dir;
  resolvedHome.reset();
}

const std::filesystem::path& homeDirectory() {
  std::lock_guard lock(homeMutex);
  if (!resolvedHome) {
    std::filesystem::path home = absolutePath(chooseHome());
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    if (!std::filesystem::is_directory(home, ec))
      throw std::runtime_error("Cannot create the Lestra home " + home.string());
    // Cleared so that a re-resolved home reports only its own copy failures.
    copyProblem.clear();
    copyTemplates(home);
    resolvedHome = std::move(home);
  }
  return *resolvedHome;
}

std::filesystem::path homeFile(const std::string& name) {
  return resolveOrSame(homeDirectory() / normalizePath(name));
}

std::string templateCopyProblem() {
  std::lock_guard lock(homeMutex);
  return copyProblem;
}

std::filesystem::path dataDirectory() {
  if (auto dir = environment("LESTRA_DATA_DIR"); !dir.empty()) return dir;
  return LESTRA_DATA_DIR;
}

std::string ComputerName() {
  char buffer[256] = {};
  // One byte is held back and set to zero, because a truncated name may come back without its
  // terminator.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

std::string WindowsDirectory() {
  const std::filesystem::path dir = homeFile("windows");
  // The folder is created on every call; a failure is not reported, and the path is returned
  // anyway.
  createDirectories(dir);
  return dir.string();
}

void resetHomeForTests() {
  std::lock_guard lock(homeMutex);
  overrideDir.clear();
  resolvedHome.reset();
}

}  // namespace lestra::platform
