#pragma once
// Runs that meet on one directory: a run reading a directory holds it shared,
// a run replacing it holds it alone, both for the whole run. A run that cannot
// have the directory is refused at once, naming the process that holds it.
#include <filesystem>
#include <stdexcept>

namespace lestra::platform {

// The directory is held by another run.
class DirectoryBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DirectoryLock {
 public:
  enum class Mode { Shared, Exclusive };
  // Takes the lock on dir; throws DirectoryBusy naming dir and the holder's
  // process when another run holds it in a way that excludes this one. A
  // directory that cannot be opened is not locked (its opening reports it).
  DirectoryLock(const std::filesystem::path& dir, Mode mode);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The process id holding a lock on the directory, 0 when none is known.
long directoryLockHolder(const std::filesystem::path& dir);

}  // namespace lestra::platform
