/*
 * Finds the files that make up one table and replaces a table by writing a copy of it in a work
 * directory beside it, then renaming the finished files over the originals. replaceTable takes a
 * TableFileLock on the table file first and keeps it until it returns. It then copies every file
 * tableFiles reports into the work directory and lets prepare and fill change the copy. Finally it
 * syncs each file and renames it into place. The work directory is removed whether the replacement
 * succeeds or fails.
 */
#include "formats/vorg98/table_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::vorg98 {

namespace fs = std::filesystem;

std::vector<fs::path> tableFiles(const fs::path& dir, const std::string& stem) {
  std::vector<fs::path> files;
  for (const auto& e : platform::listFiles(dir, "*")) {
    fs::path p = dir / e.name;
    std::string ext = platform::utf8Upper(p.extension().string());
    // Directories, and files whose stem differs from stem (case ignored), are skipped. The
    // extension is upper-cased first, so "porost.db" and "POROST.DB" are both accepted.
    if (e.isDirectory || !platform::equalsIgnoreCase(p.stem().string(), stem)) continue;
    // Accepted extensions are ".DB", ".MB", and any extension of three or more characters whose
    // last two are "PX", such as ".PX".
    if (ext == ".DB" || ext == ".MB" || (ext.size() >= 3 && ext.substr(ext.size() - 2) == "PX"))
      files.push_back(p);
  }
  return files;
}

TableFileLock::~TableFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void TableFileLock::acquire(const fs::path& file) {
  // Each try opens the file, locks it without waiting, and checks that the name still leads to the
  // locked file.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    // With LOCK_NB, a lock held elsewhere fails at once with EWOULDBLOCK instead of blocking. That
    // case gets its own message; any other error gets its strerror text.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd_);
      fd_ = -1;
      throw std::runtime_error(err == EWOULDBLOCK
                                   ? "tabulka je otevřena jiným programem, výhradní přístup nebyl získán"
                                   : file.string() + ": " + std::strerror(err));
    }
    // Another process may have put a new file under the name meanwhile: the
    // lock must be held on the file that bears it.
    struct stat held {}, named {};
    // The lock counts only when the open descriptor and the path name the same device and inode.
    // Otherwise the descriptor is closed and the next try opens the name again.
    if (::fstat(fd_, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return;
    ::close(fd_);
    fd_ = -1;
  }
  // This is reached only after all three tries found the name pointing to a different file than
  // the one locked.
  throw std::runtime_error("tabulku mezitím znovu nahradil jiný program");
}

void replaceTable(const fs::path& dir, const std::string& file, bool empty,
                  const std::function<void(db::Table&)>& fill,
                  const std::function<void(const fs::path&)>& prepare) {
  // The table must exist before anything is locked or copied.
  auto source = platform::findInDirectory(dir, file);
  if (!source) throw std::runtime_error("tabulka neexistuje");
  TableFileLock lock;
  lock.acquire(*source);
  // All copying and writing happens inside work; the files in dir are untouched until the renames
  // below.
  const fs::path work = platform::makeWorkSibling(*source, "write");
  const std::string stem = source->stem().string();
  try {
    std::string error;
    // Every file of the table is copied first, so the copy starts from the table's current rows,
    // index and memo.
    for (const auto& f : tableFiles(dir, stem))
      if (!platform::copyFile(f, work / f.filename(), true, &error)) throw std::runtime_error(error);
    if (prepare) prepare(work);
    {
      // The inner scope closes the table before the files are synced and renamed.
      db::Table t(work.string(), source->filename().string());
      t.setExclusive(true);
      t.open();
      if (empty) t.emptyTable();
      fill(t);
      t.close();
    }
    // Index and memo files go first and the table last, each synced before
    // its rename, so an interrupted swap leaves the former table in force.
    std::vector<fs::path> files = tableFiles(work, stem);
    // For example, [POROST.DB, POROST.PX, POROST.MB] becomes [POROST.PX, POROST.MB, POROST.DB]:
    // the non-.DB files keep their order and the .DB file moves last.
    std::stable_partition(files.begin(), files.end(), [](const fs::path& f) {
      return platform::utf8Upper(f.extension().string()) != ".DB";
    });
    // All files are synced before the first rename happens.
    for (const auto& f : files)
      if (!platform::syncPath(f)) throw std::runtime_error("Cannot sync " + f.string());
    for (const auto& f : files) {
      // An existing file of that name in dir is the rename target; otherwise the target is dir
      // joined with the file name.
      const fs::path target =
          platform::findInDirectory(dir, f.filename().string()).value_or(dir / f.filename());
      if (!platform::renameIntoPlace(f, target, &error)) throw std::runtime_error(error);
    }
  } catch (...) {
    // On any failure the copy is removed and the exception is passed on. The lock is released when
    // lock leaves scope.
    std::error_code ec;
    fs::remove_all(work, ec);
    throw;
  }
  std::error_code ec;
  fs::remove_all(work, ec);
}

}  // namespace lestra::formats::vorg98
