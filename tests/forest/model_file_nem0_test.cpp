/*
 * Saves a set of test elements with the default model-file format and loads both the file and its
 * first backup. The first save writes the file; the second rotates it into the backup and writes
 * the changed set, so the two files differ only in the second member's cislo. Each load must give
 * back the set class, its stored path and sharing flag, both members with their names and fields,
 * and the record id of the first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "forest/model_file.h"
#include "forest_test_support.h"
#include "framework/class_registry.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::TTestPrvek;
using test::TTestPrvekMN;

void RegisterTestClasses() {
  // A function-local static runs the registration on the first call only, so any test may call
  // this before it saves or loads.
  static const bool registered = [] {
    framework::RegisterNemorClass(TTestPrvek::StaticClass());
    framework::RegisterNemorClass(TTestPrvekMN::StaticClass());
    return true;
  }();
  (void)registered;
}

// The default model-file format is NEM0: a set saved with backups reads back
// with its members, their keys and the set's own stored fields.
TEST(ModelFileNem0, SetRoundTripsWithItsMembers) {
  RegisterTestClasses();
  ScriptedPort port;
  ScopedUi scoped(port);
  lestra::test::TempDir dir;
  std::string path = (dir / "Sady.NEM").string();
  TTestPrvekMN set;
  set.SetAdresaNemu(path);
  set.SetKontrolovatSdileni(true);
  // Adds a member and makes it current; the members come back named "TP 1" and "TP 2".
  set.SetNovyPrvek("1");
  auto* first = static_cast<TTestPrvek*>(set.GetAktualniPrvek());
  first->klic = "Řada";
  first->cislo = 5;
  first->plocha = 1.5;
  first->SetRId(40);
  set.SetNovyPrvek("2");
  // With one backup the first save only writes Sady.NEM; the second moves it to Sady1.NEM and
  // writes the set with cislo 7.
  UlozDoBloku(&set, path, 1);
  static_cast<TTestPrvek*>(set.GetAktualniPrvek())->cislo = 7;
  UlozDoBloku(&set, path, 1);
  // The streamed message is built only when the check fails, so messages() then has an element 0.
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];
  EXPECT_EQ(lestra::test::TempDir::read(path).substr(0, 4), "NEM0");

  for (const std::string& file : {path, (dir / "Sady1.NEM").string()}) {
    std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(file, true));
    ASSERT_NE(root, nullptr) << file;
    auto* loaded = root->As<TTestPrvekMN>();
    ASSERT_NE(loaded, nullptr);
    // The backup reports the path of the file it was saved as, not its own name.
    EXPECT_EQ(loaded->GetAdresaNemu(), path);
    EXPECT_TRUE(loaded->GetKontrolovatSdileni());
    ASSERT_EQ(loaded->Count(), 2);
    auto* a = loaded->GetElement(0)->As<TTestPrvek>();
    auto* b = loaded->GetElement(1)->As<TTestPrvek>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "TP 1");
    EXPECT_EQ(a->klic, "Řada");
    EXPECT_EQ(a->cislo, 5);
    EXPECT_EQ(a->plocha, 1.5);
    EXPECT_EQ(a->GetRId(), 40);
    EXPECT_EQ(b->Name(), "TP 2");
    // The backup was saved before cislo was set, so the second member still has 0 there.
    EXPECT_EQ(b->cislo, file == path ? 7 : 0);
  }
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
