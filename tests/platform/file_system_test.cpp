/*
 * Checks the file helpers that let paths written for a case-insensitive, drive-lettered system
 * work on a case-sensitive POSIX file system. Each test builds files in a fresh TempDir, then
 * calls the helpers with paths in other cases, with backslashes or with drive letters, and checks
 * which existing spelling they reach. Listing by wildcard mask, copying, renaming, deleting,
 * whole-file reads and writes and work-sibling directories all rely on that resolution. The
 * stale-entry test forks a child so it has a process id that is known to have ended.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace lestra::platform {
namespace {

using test::TempDir;

TEST(FileSystem, NormalizePath) {
  // A letter and a colon are dropped as a drive prefix and backslashes become slashes, so
  // "d:data\\x.db" turns into the relative "data/x.db" and a bare "C:" into an empty path.
  EXPECT_EQ(normalizePath("C:\\wvg\\data\\zdroj"), "/wvg/data/zdroj");
  EXPECT_EQ(normalizePath("d:data\\x.db"), "data/x.db");
  EXPECT_EQ(normalizePath("C:"), "");
  EXPECT_EQ(normalizePath("/home/u/a.ini"), "/home/u/a.ini");
  // A digit before the colon is not a drive letter, so "1:x" stays as given.
  EXPECT_EQ(normalizePath("1:x"), "1:x");
}

// Every directory and the final name match without regard to case, and this includes non-ASCII
// letters such as Č and Ř.
TEST(FileSystem, ResolvesEachComponentWithoutRegardToCase) {
  TempDir dir;
  dir.write("Data/Vorg98/ZvlSt.DB", "x");
  dir.write("Data/Čísla/Dřevina.db", "y");
  const auto expected = dir / "Data/Vorg98/ZvlSt.DB";
  for (const char* name : {"Data/Vorg98/ZvlSt.DB", "data/vorg98/zvlst.db", "DATA/VORG98/ZVLST.DB"})
    EXPECT_EQ(resolvePath(dir / name), expected) << name;
  EXPECT_EQ(resolvePath((dir.path().string() + "\\DATA\\vorg98\\ZVLST.db")), expected);
  EXPECT_EQ(resolvePath(dir / "DATA/ČÍSLA/DŘEVINA.DB"), dir / "Data/Čísla/Dřevina.db");
  // The whole name must match: ".dbf" is not ".DB", so resolvePath yields nothing, as it does when
  // a directory is missing.
  EXPECT_FALSE(resolvePath(dir / "data/vorg98/zvlst.dbf"));
  EXPECT_FALSE(resolvePath(dir / "nothing/zvlst.db"));
  // resolveOrSame resolves the prefix that exists and keeps the rest as written, so
  // "data/new/x.db" becomes "Data/new/x.db".
  EXPECT_EQ(resolveOrSame(dir / "DATA/VORG98/New.db"), dir / "Data/Vorg98/New.db");
  EXPECT_EQ(resolveOrSame(dir / "data/new/x.db"), dir / "Data/new/x.db");
  EXPECT_TRUE(fileExists(dir / "data/VORG98/zvlst.DB"));
  // fileExists is false for a directory even though the path resolves, and directoryExists covers
  // that case.
  EXPECT_FALSE(fileExists(dir / "data/VORG98"));
  EXPECT_TRUE(directoryExists(dir / "data/VORG98"));
  EXPECT_EQ(findInDirectory(dir / "data/vorg98", "ZVLST.DB"), expected);
  // findInDirectory compares whole names, so "ZVLST" does not find "ZvlSt.DB".
  EXPECT_FALSE(findInDirectory(dir / "data/vorg98", "ZVLST"));
}

// When twins differ only in case, an exact spelling resolves to itself.
TEST(FileSystem, ExactNameWinsAndTwinsResolveTheSameWay) {
  TempDir dir;
  dir.write("a.db", "lower");
  dir.write("A.DB", "upper");
  EXPECT_EQ(resolvePath(dir / "a.db"), dir / "a.db");
  EXPECT_EQ(resolvePath(dir / "A.DB"), dir / "A.DB");
  // Uppercase letters have lower byte values, so "A.DB" sorts before "a.db" and wins for "A.db".
  EXPECT_EQ(resolvePath(dir / "A.db"), dir / "A.DB");  // first in byte order
}

// Existing components are followed in their own spelling, so no parallel "home" tree appears.
TEST(FileSystem, CreateDirectoriesReusesExistingSpelling) {
  TempDir dir;
  ASSERT_TRUE(createDirectories(dir / "Home/Windows"));
  EXPECT_TRUE(createDirectories(dir / "home/windows/sub"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Home/Windows/sub"));
  EXPECT_FALSE(std::filesystem::exists(dir / "home"));
  dir.write("file", "");
  // A regular file where a directory is needed makes createDirectories fail.
  EXPECT_FALSE(createDirectories(dir / "file/sub"));
}

// The expected lists show that names compare without regard to case both for the mask and for
// sorting (bzl, Cis, PP), that "*" and "*.*" include names without a dot and the directory "sub",
// that ";" separates masks, and that "?" stands for exactly one character.
TEST(FileSystem, ListFilesByMask) {
  TempDir dir;
  dir.write("PP.FST", "12345");
  dir.write("bzl.fst", "1");
  dir.write("Cis_003.FST", "");
  dir.write("readme", "");
  dir.write("sub/x", "");
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.fst", {"bzl.fst", "Cis_003.FST", "PP.FST"}},
      {"cis_0??.fst", {"Cis_003.FST"}},
      {"*", {"bzl.fst", "Cis_003.FST", "PP.FST", "readme", "sub"}},
      {"*.*", {"bzl.fst", "Cis_003.FST", "PP.FST", "readme", "sub"}},
      {"p*;R*", {"PP.FST", "readme"}},
      {"?.fst", {}},
      {"pp.fst", {"PP.FST"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const FileEntry& e : listFiles(dir.path(), c.mask)) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.mask;
  }
  const auto pp = listFiles(dir.path(), "PP.FST");
  ASSERT_EQ(pp.size(), 1u);
  EXPECT_EQ(pp[0].size, 5u);
  EXPECT_FALSE(pp[0].isDirectory);
  // modified is a real timestamp above a fixed lower bound, not zero.
  EXPECT_GT(pp[0].modified, 1600000000);
  // The directory being listed is itself resolved without regard to case, and a missing directory
  // lists nothing instead of failing.
  EXPECT_TRUE(listFiles(dir / "SUB", "*").size() == 1);
  EXPECT_TRUE(listFiles(dir / "missing", "*").empty());
  EXPECT_TRUE(wildcardMatch("*a*b?", "xxAyyBz"));
  EXPECT_TRUE(wildcardMatch("č*", "Čáp"));
  // "?" must consume one character, and nothing follows the final B.
  EXPECT_FALSE(wildcardMatch("*a*b?", "xxAyyB"));
}

TEST(FileSystem, CopyRenameDeleteReportFailures) {
  TempDir dir;
  dir.write("A.txt", "data");
  std::string error;
  // The source is resolved, so "a.TXT" finds "A.txt".
  EXPECT_TRUE(copyFile(dir / "a.TXT", dir / "b.txt", false, &error)) << error;
  EXPECT_EQ(TempDir::read(dir / "b.txt"), "data");
  // Without overwrite the copy fails because "B.TXT" resolves to the existing "b.txt", and the
  // reason goes into error.
  EXPECT_FALSE(copyFile(dir / "a.txt", dir / "B.TXT", false, &error));
  EXPECT_FALSE(error.empty());
  dir.write("b.txt", "old");
  EXPECT_TRUE(copyFile(dir / "a.txt", dir / "B.TXT", true, &error)) << error;
  EXPECT_EQ(TempDir::read(dir / "b.txt"), "data");
  error.clear();
  EXPECT_FALSE(copyFile(dir / "none.txt", dir / "c.txt", true, &error));
  // The error for a missing source names that file.
  EXPECT_NE(error.find("none.txt"), std::string::npos);

  EXPECT_FALSE(renameFile(dir / "a.txt", dir / "B.txt", &error));  // never replaces a file
  EXPECT_TRUE(std::filesystem::exists(dir / "A.txt"));
  EXPECT_TRUE(renameFile(dir / "a.txt", dir / "c.txt", &error)) << error;
  // A target that is the same file in another case is allowed, and the stored name changes from
  // "c.txt" to "C.TXT".
  EXPECT_TRUE(renameFile(dir / "C.TXT", dir / "C.TXT", &error)) << error;
  EXPECT_TRUE(std::filesystem::exists(dir / "C.TXT"));
  EXPECT_FALSE(renameFile(dir / "none", dir / "x", &error));

  EXPECT_TRUE(deleteFile(dir / "c.txt", &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "C.TXT"));
  EXPECT_FALSE(deleteFile(dir / "c.txt", &error));
  // deleteFile refuses a directory.
  EXPECT_FALSE(deleteFile(dir.path(), &error));
}

TEST(FileSystem, ReadAndWriteWholeFiles) {
  TempDir dir;
  // NUL, CR LF and a high byte must all survive the round trip.
  const std::string bytes("a\0\r\n\xFF", 5);
  writeFile(dir / "x.bin", bytes);
  EXPECT_EQ(readFile(dir / "X.BIN"), bytes);
  writeFile(dir / "X.bin", "new");  // replaces the existing spelling
  EXPECT_EQ(TempDir::read(dir / "x.bin"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "X.bin"));
  // Both a missing file and a directory make readFile throw.
  EXPECT_THROW(readFile(dir / "missing"), std::runtime_error);
  EXPECT_THROW(readFile(dir.path()), std::runtime_error);
  try {
    writeFile(dir / "no/such/dir/f", "x");
    FAIL();
  } catch (const std::runtime_error& e) {
    // The message names the path that could not be written.
    EXPECT_NE(std::string(e.what()).find("no/such/dir/f"), std::string::npos);
  }
}


// absolutePath removes "." and ".." lexically, drops a trailing slash and a drive letter, and
// joins relative paths to base, or to the current directory when base is empty; for example
// "../up" in "/base/dir" gives "/base/up".
TEST(FileSystem, AbsolutePathsAreNormal) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  struct Case {
    std::string path, base;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/a/b/../c/./d/", "", "/a/c/d"},
      {"/", "", "/"},
      {"C:\\wvg\\data", "", "/wvg/data"},
      {"x/../y", "/base", "/base/y"},
      {".", "/base/dir/", "/base/dir"},
      {"../up", "/base/dir", "/base/up"},
      {"rel", "", cwd / "rel"},
      {"", "", cwd},
  };
  for (const auto& c : cases) EXPECT_EQ(absolutePath(c.path, c.base), c.expected) << c.path << " in " << c.base;
}

// Only entries named prefix plus the id of an ended process are removed. The parent's id, a
// non-numeric suffix, the name without its leading dot and an id with trailing characters all
// stay.
TEST(FileSystem, StaleWorkEntriesGoLiveOnesStay) {
  TempDir dir;
  // A process that has ended: a child that exited.
  const pid_t dead = ::fork();
  // The child exits at once and is reaped, so its id names a process that has ended.
  if (dead == 0) ::_exit(0);
  int status = 0;
  ::waitpid(dead, &status, 0);
  // The parent of the test process is alive while the test runs.
  const std::string live = std::to_string(::getppid());
  const std::string gone = ".upgrade-" + std::to_string(dead);
  const std::vector<std::string> kept = {".upgrade-" + live, ".upgrade-x1", gone.substr(1), gone + "x"};
  dir.write(gone + "/f", "x");
  for (const auto& name : kept) dir.write(name + "/f", "x");
  removeStaleWorkEntries(dir.path(), ".upgrade-");
  EXPECT_FALSE(std::filesystem::exists(dir / gone));
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST(FileSystem, WorkSiblingIsRenamedIntoPlace) {
  TempDir dir;
  const auto target = dir / "unit/data";
  const auto work = makeWorkSibling(target, "create");
  // The sibling is named as a dot, the target's name, a dot, the tag, a dash and this process's
  // id.
  EXPECT_EQ(work, dir / ("unit/.data.create-" + std::to_string(::getpid())));
  EXPECT_TRUE(std::filesystem::is_directory(work));
  writeFile(work / "T.DB", "t");
  ASSERT_TRUE(renameIntoPlace(work, target));
  EXPECT_EQ(TempDir::read(target / "T.DB"), "t");
  // A file replaces its old self; a directory takes an empty one's place, never a full one.
  writeFile(dir / "new", "n");
  ASSERT_TRUE(renameIntoPlace(dir / "new", target / "T.DB"));
  EXPECT_EQ(TempDir::read(target / "T.DB"), "n");
  const auto other = makeWorkSibling(target, "create");
  std::string error;
  // The target already holds T.DB, so the full directory is not replaced, and the error names the
  // target.
  EXPECT_FALSE(renameIntoPlace(other, target, &error));
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  std::filesystem::create_directories(dir / "empty");
  EXPECT_TRUE(renameIntoPlace(other, dir / "empty"));
}

}  // namespace
}  // namespace lestra::platform
