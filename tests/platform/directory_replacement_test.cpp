/*
 * Tests DirectoryReplacement and DirectoryLock. DirectoryReplacement gives a work copy beside a
 * directory and puts it in place of the directory only on place(). DirectoryLock lets readers
 * share a directory but refuses a writer while anyone holds it. Locks are held in forked children,
 * so the tests see another process's lock and what becomes of it when that process dies. Each test
 * starts from a fresh temporary directory holding "zdroj" with one file at the top and one in
 * "sub".
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/directory_lock.h"
#include "platform/directory_replacement.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace lestra::platform {
namespace {

namespace fs = std::filesystem;

// Every file below dir (relative name → bytes).
std::map<std::string, std::string> tree(const fs::path& dir) {
  // Keys are paths relative to dir, so trees under different roots compare equal when their
  // contents match.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = readFile(e.path());
  return out;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  // Sorted, so comparisons do not depend on the order in which the directory is listed.
  std::sort(out.begin(), out.end());
  return out;
}

class DirectoryReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(target / "sub");
    writeFile(target / "A.DB", "old a");
    writeFile(target / "sub" / "b.txt", "old b");
  }
  test::TempDir temp;
  fs::path target = temp / "zdroj";
};

TEST_F(DirectoryReplacementTest, WorkCopyStartsAsTheTargetAndReplacesItWhole) {
  const auto before = tree(target);
  {
    DirectoryReplacement r(target);
    // The work copy sits in the same parent directory as the target and starts as a full copy of
    // it.
    EXPECT_EQ(r.work().parent_path(), target.parent_path());
    EXPECT_EQ(tree(r.work()), before);
    writeFile(r.work() / "A.DB", "new a");
    writeFile(r.work() / "C.DB", "new c");
    EXPECT_EQ(tree(target), before) << "the target is not touched before place()";
    // place() puts the whole work copy in place: the changed A.DB, the new C.DB and the untouched
    // sub/b.txt.
    r.place();
  }
  EXPECT_EQ(tree(target), (std::map<std::string, std::string>{
                              {"A.DB", "new a"}, {"C.DB", "new c"}, {"sub/b.txt", "old b"}}));
  // After the swap the parent holds only the target, with no work copy or old copy left behind.
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"zdroj"});
}

TEST_F(DirectoryReplacementTest, WithoutPlaceTheTargetStaysAsItWas) {
  const auto before = tree(target);
  {
    DirectoryReplacement r(target);
    writeFile(r.work() / "A.DB", "half written");
    fs::remove(r.work() / "sub" / "b.txt");
  }
  // Leaving scope without place() throws away the work copy and every change made in it.
  EXPECT_EQ(tree(target), before);
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"zdroj"});
}

TEST_F(DirectoryReplacementTest, ALinkToTheDirectoryStaysALink) {
  const fs::path link = temp / "link";
  fs::create_directory_symlink(target, link);
  {
    DirectoryReplacement r(link);
    writeFile(r.work() / "A.DB", "new a");
    r.place();
  }
  // The link survives place() and the new content lands in the directory it points to.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target / "A.DB"), "new a");
  EXPECT_EQ(entries(temp.path()), (std::vector<std::string>{"link", "zdroj"}));
}

TEST_F(DirectoryReplacementTest, WorkCopyOfAKilledRunIsRemovedByTheNext) {
  // Forks and reaps a child, so its pid belongs to a dead process. A work copy named as that run
  // would name it is then planted, and the next DirectoryReplacement on the same target must
  // remove it.
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const fs::path stale = temp / (".zdroj.replace-" + std::to_string(dead));
  fs::create_directories(stale);
  writeFile(stale / "A.DB", "left by a killed run");
  DirectoryReplacement r(target);
  EXPECT_FALSE(fs::exists(stale));
  r.place();
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"zdroj"});
}

// A child process holds the directory; it is released when the child ends.
class Holder {
 public:
  // The pipe makes the parent wait until the child has tried the lock, so no check runs before the
  // lock is taken. If pipe fails, pid stays 0 and held stays false.
  Holder(const fs::path& dir, DirectoryLock::Mode mode) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      DirectoryLock lock(dir, mode);
      char ready = lock.held() ? 'y' : 'n';
      if (write(fds[1], &ready, 1) != 1) _exit(1);
      // The child sleeps with the lock held until end() kills it.
      pause();
      _exit(0);
    }
    close(fds[1]);
    char ready = 0;
    held_ = read(fds[0], &ready, 1) == 1 && ready == 'y';
    close(fds[0]);
  }
  ~Holder() { end(); }
  void end() {
    if (pid_ <= 0) return;
    // SIGKILL leaves the child no chance to release the lock itself, so the lock can only be freed
    // by the process ending.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid() const { return pid_; }
  bool held() const { return held_; }

 private:
  pid_t pid_ = 0;
  bool held_ = false;
};

// What taking the lock in this process says: "" when it was taken.
std::string attempt(const fs::path& dir, DirectoryLock::Mode mode) {
  try {
    DirectoryLock lock(dir, mode);
    // A lock that neither throws nor is held is reported as "not held", so only a lock actually
    // taken gives "".
    return lock.held() ? "" : "not held";
  } catch (const DirectoryBusy& e) {
    return e.what();
  }
}

TEST_F(DirectoryReplacementTest, AnotherRunIsRefusedNamingTheDirectoryAndTheHoldersProcess) {
  using Mode = DirectoryLock::Mode;
  {
    Holder reader(target, Mode::Shared);
    ASSERT_TRUE(reader.held());
    EXPECT_EQ(attempt(target, Mode::Shared), "") << "two readers share a directory";
    const std::string refused = attempt(target, Mode::Exclusive);
    // The refusal message quotes the directory's path and names the holder's pid after "proces ".
    EXPECT_NE(refused.find("\"" + target.string() + "\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("proces " + std::to_string(reader.pid())), std::string::npos) << refused;
    // While a reader holds the directory, DirectoryReplacement is refused with DirectoryBusy and
    // leaves no work copy.
    EXPECT_THROW(DirectoryReplacement{target}, DirectoryBusy);
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"zdroj"}) << "a refused run makes no work copy";
  }
  {
    Holder writer(target, Mode::Exclusive);
    ASSERT_TRUE(writer.held());
    for (Mode m : {Mode::Shared, Mode::Exclusive}) {
      const std::string refused = attempt(target, m);
      EXPECT_NE(refused.find("proces " + std::to_string(writer.pid())), std::string::npos) << refused;
    }
    writer.end();
    // Once the holder is killed and reaped, an exclusive lock is taken at once.
    EXPECT_EQ(attempt(target, Mode::Exclusive), "") << "a killed holder holds nothing";
  }
}

}  // namespace
}  // namespace lestra::platform
