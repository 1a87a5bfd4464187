// Saving a model file never destroys the previous one: a refused, failed or
// killed save leaves it complete, and every tree the writer accepts reads back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/command_line.h"
#include "framework/message.h"
#include "framework/model_file.h"
#include "platform/file_system.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

namespace fs = std::filesystem;

// A chain of entities `depth` levels below its top.
TOwnerEntity* Chain(int depth, const std::string& name = "top") {
  auto* top = new TOwnerEntity();
  top->SetName(name);
  TEntity* last = top;
  // Each new link becomes the only child of the previous one, so Chain(n) builds n + 1 entities.
  for (int i = 0; i < depth; ++i) {
    auto* next = new TOwnerEntity();
    last->SetNextElement(next);
    last = next;
  }
  return top;
}

// Destroys a chain link by link: destroying it whole recurses once per level.
void FreeChain(TEntity* top) {
  std::vector<TEntity*> links{top};
  while (links.back()->Count() > 0) links.push_back(links.back()->GetElement(0)->As<TEntity>());
  // Detaches each link from its parent, deepest first, so deleting a link afterwards cannot reach
  // its former child.
  for (std::size_t i = links.size() - 1; i > 0; --i) links[i - 1]->SetElementToRemove(links[i]);
  // Each link is deleted on its own, without recursion through the chain.
  for (TEntity* link : links) delete link;
}

// Counts levels by following the first child while the element is an entity with children. A lone
// top gives 0, matching Chain's depth argument.
int Depth(TElement* top) {
  int depth = 0;
  for (auto* e = top->As<TEntity>(); e != nullptr && e->Count() > 0; e = e->GetElement(0)->As<TEntity>())
    ++depth;
  return depth;
}

class ModelFileDurability : public ::testing::Test {
 protected:
  ModelFileDurability() {
    // The process id and test name keep each test's files apart from other tests and other runs.
    dir_ = fs::temp_directory_path() / ("lestra-durability-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "model.nem").string();
  }
  ~ModelFileDurability() override {
    // Clears the full-disk simulation and any posted messages, so a failing test does not carry
    // them into the next one.
    platform::simulateFullDiskAfter(std::nullopt);
    DiscardPostedMessages();
    fs::remove_all(dir_);
  }
  // With tpf0 set the TSaver writer is used instead of TSave, so each check can cover both
  // writers.
  static void Save(TElement* root, const std::string& path, bool tpf0 = false) {
    if (tpf0) {
      TSaver saver;
      saver.SetName(path);
      saver.SetInput(root);
      saver.DoIt();
      return;
    }
    TSave save(path);
    save.SetInput(root);
    save.DoIt();
  }
  // The previous version: a small tree, saved and read as bytes.
  std::string SaveOld() {
    TOwnerEntity* old = Chain(2, "old");
    Save(old, path_);
    FreeChain(old);
    return Bytes();
  }
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  testing::RecordingUi ui_;
  fs::path dir_;
  std::string path_;
};

TEST_F(ModelFileDurability, WriterAndReaderShareTheDepthLimit) {
  struct Case {
    int depth;
    bool tpf0;
    bool saved;
  } cases[] = {{kModelTreeDepthLimit, false, true}, {kModelTreeDepthLimit + 1, false, false},
               {100000, false, false},              {kModelTreeDepthLimit, true, true},
               {kModelTreeDepthLimit + 1, true, false}, {100000, true, false}};
  // Each case first rewrites a small old file and then tries the chain. A refused save must throw
  // with the depth message and leave the old bytes; an accepted one must read back at the same
  // depth.
  for (const Case& c : cases) {
    const std::string old = SaveOld();
    TOwnerEntity* chain = Chain(c.depth);
    try {
      Save(chain, path_, c.tpf0);
      EXPECT_TRUE(c.saved) << c.depth;
      TLoad load(path_);
      load.DoIt();
      ASSERT_NE(load.Output(), nullptr) << c.depth;
      EXPECT_EQ(load.Output()->Name(), "top");
      EXPECT_EQ(Depth(load.Output()), c.depth);
      load.FreeLoadedElements();
    } catch (const EBadStream& e) {
      EXPECT_FALSE(c.saved) << c.depth << ": " << e.what();
      EXPECT_EQ(std::string(e.what()), "Soubor " + path_ +
                                           " nelze zapsat: strom elementů je příliš hluboký "
                                           "(nejvýše 1000 úrovní)");
      EXPECT_EQ(Bytes(), old) << c.depth;
    }
    // Only model.nem may remain: no side file is left beside it, whether the save was refused or
    // accepted.
    EXPECT_EQ(Files(), std::vector<std::string>{"model.nem"}) << c.depth;
    FreeChain(chain);
  }
}

TEST_F(ModelFileDurability, WriterAndReaderShareTheNestingLimit) {
  // Each variable's element is the next variable, outside the written tree: a
  // copy of it goes inside the record of the one before.
  for (int nesting : {kModelNestingLimit, kModelNestingLimit + 1}) {
    const std::string old = SaveOld();
    // nesting + 1 variables give nesting links; the last variable holds no element.
    std::vector<TVar*> vars(static_cast<std::size_t>(nesting) + 1);
    for (auto& var : vars) var = new TVar();
    for (std::size_t i = 0; i + 1 < vars.size(); ++i) vars[i]->SetElement(vars[i + 1]);
    if (nesting <= kModelNestingLimit) {
      Save(vars[0], path_);
      TLoad load(path_);
      load.DoIt();
      int read = 0;
      // Follows Element() from the root while it is a TVar, counting every copy read back, so a
      // full chain gives nesting + 1.
      for (TElement* e = load.Output(); e != nullptr && e->As<TVar>() != nullptr;
           e = e->As<TVar>()->Element())
        ++read;
      EXPECT_EQ(read, nesting + 1);
      load.FreeLoadedElements();
    } else {
      EXPECT_THROW(Save(vars[0], path_), EBadStream);
      EXPECT_EQ(Bytes(), old);
    }
    for (TVar* var : vars) delete var;
  }
}

TEST_F(ModelFileDurability, FullDiskLeavesThePreviousFile) {
  TOwnerEntity* big = Chain(3, "new");
  // Two thousand extra children make the save need more than the largest room below, so every room
  // value must end in failure.
  for (int i = 0; i < 2000; ++i) big->CreateElement("TOwnerEntity", "list " + std::to_string(i));
  // The old file is written before the disk limit is switched on.
  const std::string old = SaveOld();
  for (int room : {0, 1, 4096}) {
    // Each room value, 0 included, must make the save throw the no-space error and keep the old
    // file whole.
    platform::simulateFullDiskAfter(static_cast<std::uintmax_t>(room));
    try {
      Save(big, path_);
      ADD_FAILURE() << "saved with room for " << room << " bytes";
    } catch (const EBadStream& e) {
      EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    // Switched off before the checks, so reading the file back is not limited.
    platform::simulateFullDiskAfter(std::nullopt);
    EXPECT_EQ(Bytes(), old) << room;
    EXPECT_EQ(Files(), std::vector<std::string>{"model.nem"}) << room;
  }
  delete big;
}

TEST_F(ModelFileDurability, KilledSaveLeavesACompleteFile) {
  TOwnerEntity* big = Chain(3, "new");
  // Twenty thousand children make each save long enough for the kills below to fall inside a
  // write.
  for (int i = 0; i < 20000; ++i) big->CreateElement("TOwnerEntity", "list " + std::to_string(i));
  // The expected new bytes come from a save to another path. That path is removed again, so only
  // model.nem is left in the directory.
  Save(big, (dir_ / "expected.nem").string());
  std::ifstream in(dir_ / "expected.nem", std::ios::binary);
  const std::string fresh(std::istreambuf_iterator<char>(in), {});
  fs::remove(dir_ / "expected.nem");
  const std::string old = SaveOld();
  for (int ms : {0, 1, 3, 10, 30, 100, 300}) {
    // Each round forks a child that saves in a loop and kills it after a different delay. The file
    // must then equal either the old bytes or the new ones, never a mix.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) Save(big, path_);  // saves until killed
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string bytes = Bytes();
    EXPECT_TRUE(bytes == old || bytes == fresh) << "killed after " << ms << " ms: " << bytes.size()
                                                << " bytes";
  }
  delete big;
}

TEST_F(ModelFileDurability, TheTopOfACycleIsWrittenLast) {
  auto* top = new TOwnerEntity();
  top->SetName("top");
  auto* inner = new TOwnerEntity();
  inner->SetName("inner");
  top->SetNextElement(inner);
  // The two entities own each other, forming a cycle that the writer must still end and write with
  // top as the root.
  inner->SetNextElement(top);
  for (bool tpf0 : {false, true}) {
    Save(top, path_, tpf0);
    TLoad load(path_);
    load.DoIt();
    ASSERT_NE(load.Output(), nullptr);
    EXPECT_EQ(load.Output()->Name(), "top") << tpf0;
    auto* read = load.Output()->As<TEntity>();
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->GetElement(0)->Name(), "inner");
    load.FreeLoadedElements();
  }
  // Breaking the cycle first lets delete top free inner without coming back to top.
  inner->SetElementToRemove(top);
  delete top;
}

}  // namespace
}  // namespace lestra::framework
