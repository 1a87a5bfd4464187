/*
 * Takes a non-blocking flock on the directory's own descriptor; the lock lasts while fd_ is open
 * and ends when the destructor closes it. When the lock is refused, directoryLockHolder scans
 * /proc/locks for a FLOCK entry on the directory's inode, so the error can name the holding
 * process.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace lestra::platform {

namespace fs = std::filesystem;

long directoryLockHolder(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return 0;
  // Each line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF";
  // a waiting lock has "->" after the number.
  std::ifstream locks("/proc/locks");
  std::string line;
  // Matched against the end of the device:inode field, after its colon.
  const std::string inode = ":" + std::to_string(st.st_ino);
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, advisory, access, pid, file;
    in >> number >> kind;
    if (kind == "->") in >> kind;
    in >> advisory >> access >> pid >> file;
    if (kind != "FLOCK" || file.size() <= inode.size() ||
        file.compare(file.size() - inode.size(), inode.size(), inode) != 0)
      continue;
    try {
      const long holder = std::stol(pid);
      // This process's own locks are skipped, so a run is not reported as blocking itself.
      if (holder > 0 && holder != ::getpid()) return holder;
    } catch (const std::exception&) {
    }
  }
  return 0;
}

DirectoryLock::DirectoryLock(const fs::path& dir, Mode mode) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // LOCK_NB makes a held lock fail at once instead of waiting.
  if (::flock(fd_, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return;
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err != EWOULDBLOCK) return;  // a file system without locks: nothing to hold
  // Looked up after the descriptor is closed; 0 puts a word in the message in place of a number.
  const long holder = directoryLockHolder(dir);
  throw DirectoryBusy("Adresář \"" + dir.string() + "\" právě používá jiný běh Lestry (proces " +
                      (holder > 0 ? std::to_string(holder) : std::string("neznámý")) +
                      "); spusťte převod znovu, až skončí.");
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace lestra::platform
