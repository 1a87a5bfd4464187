#pragma once
// A directory replaced whole or not at all. The target is held alone for as
// long as the replacement lives (see DirectoryLock). The work copy beside the target
// (".<name>.replace-<pid>", starting as a copy of everything in the target) is
// changed instead of the target; place() then swaps the two in one step. Left
// without place() (a failure, an exception), the work copy is removed and the
// target is as it was. Work copies of killed runs are removed by the next one.
#include <filesystem>
#include <string>

#include "platform/directory_lock.h"

namespace lestra::platform {

class DirectoryReplacement {
 public:
  // Throws DirectoryBusy when another run holds the target, std::runtime_error
  // naming the directory when the copy cannot be made.
  explicit DirectoryReplacement(const std::filesystem::path& target);
  ~DirectoryReplacement();
  DirectoryReplacement(const DirectoryReplacement&) = delete;
  DirectoryReplacement& operator=(const DirectoryReplacement&) = delete;

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& work() const { return work_; }
  // Syncs the work copy and puts it in the target's place; the old content is
  // removed. Throws std::runtime_error naming the target; the target is then
  // as it was.
  void place();
  bool placed() const { return placed_; }

 private:
  std::filesystem::path target_;
  DirectoryLock lock_;
  std::filesystem::path work_;
  bool placed_ = false;
};

// Swaps two entries of one file system in one step; false (with the reason in
// error) when the file system cannot.
bool exchangePaths(const std::filesystem::path& a, const std::filesystem::path& b, std::string* error = nullptr);

}  // namespace lestra::platform
