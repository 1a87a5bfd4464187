/*
 * Replaces a directory whole. The constructor resolves the target, locks it exclusively and copies
 * it into a work sibling that callers change instead. place() syncs the copy and swaps it with the
 * target in one renameat2 exchange, or with two renames when the file system cannot exchange. The
 * destructor removes whatever work_ names at that point.
 */
#include "platform/directory_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/file_system.h"

namespace lestra::platform {

namespace {

constexpr const char* kTag = "replace";

// Every file below dir and dir itself on the device.
bool syncTree(const fs::path& dir) {
  std::error_code ec;
  // An error while iterating ends the loop and makes the result false.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Links are skipped; the copy keeps them as links.
    if (it->is_symlink(ec)) continue;
    if (!syncPath(it->path())) return false;
  }
  return !ec && syncPath(dir);
}

}  // namespace

bool exchangePaths(const fs::path& a, const fs::path& b, std::string* error) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
    // The parent directories are synced so the swapped entries themselves reach the device.
    syncPath(b.parent_path());
    if (a.parent_path() != b.parent_path()) syncPath(a.parent_path());
    return true;
  }
  if (error) *error = "Cannot exchange " + a.string() + " and " + b.string() + ": " + std::strerror(errno);
  return false;
}

namespace {
// A link to the directory stays a link: the directory it names is replaced.
fs::path realPath(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(absolutePath(path), ec);
  // When resolving fails, the plain absolute path is used.
  return ec ? absolutePath(path) : absolutePath(real);
}
}  // namespace

DirectoryReplacement::DirectoryReplacement(const fs::path& target)
    : target_(realPath(target)), lock_(target_, DirectoryLock::Mode::Exclusive) {
  work_ = makeWorkSibling(target_, kTag);
  std::error_code ec;
  fs::copy(target_, work_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    fs::remove_all(work_, ec);
    throw std::runtime_error("Nelze vytvořit pracovní kopii adresáře " + target_.string() + ": " + ec.message());
  }
}

DirectoryReplacement::~DirectoryReplacement() {
  std::error_code ec;
  fs::remove_all(work_, ec);
}

void DirectoryReplacement::place() {
  if (placed_) return;
  // Synced before the swap, so the target never names a copy whose files are not yet on the
  // device.
  if (!syncTree(work_))
    throw std::runtime_error("Adresář " + target_.string() + " nelze nahradit: pracovní kopii " + work_.string() +
                             " nelze uložit na disk.");
  std::string error;
  if (!exchangePaths(work_, target_, &error)) {
    // A file system that cannot swap: the old directory steps aside first.
    const fs::path old = makeWorkSibling(target_, "old");
    fs::remove(old);
    if (!renameIntoPlace(target_, old, &error) || !renameIntoPlace(work_, target_, &error)) {
      std::error_code ec;
      // If the second rename failed, the old content is moved back into the target's place.
      if (!fs::exists(target_, ec)) renameIntoPlace(old, target_);
      throw std::runtime_error("Adresář " + target_.string() + " nelze nahradit: " + error);
    }
    // The old content now sits at old, so the removal below deletes it.
    work_ = old;
  }
  placed_ = true;
  std::error_code ec;
  fs::remove_all(work_, ec);
}

}  // namespace lestra::platform
