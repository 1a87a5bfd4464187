#pragma once
// The files of one Paradox table and the exclusive lock under which a table is
// replaced by a finished copy: a table is either its former self or wholly
// the new one, never half written.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/db/table.h"

namespace lestra::formats::vorg98 {

// The files of one table: the table, its primary index (an extension ending
// in "PX") and its memo file.
std::vector<std::filesystem::path> tableFiles(const std::filesystem::path& dir,
                                              const std::string& stem);

// The exclusive lock of a table file, held while the table is replaced. Every
// process that has the table open holds a shared lock, so a table is never
// replaced under a reader or writer: the replacement is refused instead.
class TableFileLock {
 public:
  TableFileLock() = default;
  TableFileLock(const TableFileLock&) = delete;
  TableFileLock& operator=(const TableFileLock&) = delete;
  ~TableFileLock();
  // Raises std::runtime_error with the cause when the lock is refused.
  void acquire(const std::filesystem::path& file);

 private:
  int fd_ = -1;
};

// Rewrites the table file of dir on a copy beside it: the copy is opened
// exclusive, emptied when asked, handed to fill, closed and synced, and only
// then moved over the table (index and memo files first, the table last).
// Raises std::runtime_error with the cause when any step fails; the table is
// then left as it was and the copy is removed. prepare, when given, runs on
// the closed copy first (with the work directory), e.g. to add columns.
void replaceTable(const std::filesystem::path& dir, const std::string& file, bool empty,
                  const std::function<void(db::Table&)>& fill,
                  const std::function<void(const std::filesystem::path&)>& prepare = {});

}  // namespace lestra::formats::vorg98
