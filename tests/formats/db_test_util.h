#pragma once
// A fresh directory per test, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

struct px_doc;

namespace dbtest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lestra-db-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// pxlib does not free everything it reads for a primary index; a test hands
// it these allocators and frees whatever is left when it is done.
inline std::set<void*>& pxHeap() {
  static std::set<void*> heap;
  return heap;
}
inline void* pxAlloc(px_doc*, size_t n, const char*) {
  void* p = std::malloc(n ? n : 1);
  pxHeap().insert(p);
  return p;
}
inline void* pxRealloc(px_doc*, void* old, size_t n, const char*) {
  pxHeap().erase(old);
  void* p = std::realloc(old, n ? n : 1);
  pxHeap().insert(p);
  return p;
}
inline void pxFree(px_doc*, void* p) {
  pxHeap().erase(p);
  std::free(p);
}
inline void pxFreeAll() {
  for (void* p : pxHeap()) std::free(p);
  pxHeap().clear();
}

}  // namespace dbtest
