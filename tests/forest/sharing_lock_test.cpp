/*
 * Tests the sharing lock kept beside a model file: a ".UZI" file whose "Sdileni" section holds,
 * under "Prave_uziva", the computer that has write access. The fixture points a test set at a
 * model in a temporary directory with sharing checks on, and reads or writes the holder directly
 * through IniFile. Leaving read-only takes the lock without asking when it is missing, free or
 * already this computer's. Another holder raises a question through the scripted port, and the
 * answer decides between taking the lock and staying read-only. Releasing writes "nikdo" back, and
 * with checks off no lock file is ever created.
 */
#include <gtest/gtest.h>

#include "forest/lesni_mnozina.h"
#include "forest_test_support.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::Answer;
using platform::IniFile;
using platform::ScopedUi;
using platform::ScriptedPort;
using platform::UiCall;

class SharingLockTest : public ::testing::Test {
 protected:
  // The scripted port records every question and message and hands out queued answers; ScopedUi
  // routes the code's UI calls to it for the fixture's lifetime.
  ScriptedPort port;
  ScopedUi scoped{port};
  lestra::test::TempDir dir;
  test::TTestPrvekMN set;
  // Members initialise in declaration order, so dir has to come before model and lock, which are
  // built from it.
  std::string model = (dir / "Sady.NEM").string();
  std::string lock = (dir / "Sady.UZI").string();

  // Sharing checks must be on, or no lock file is touched at all, as the last test shows.
  void SetUp() override {
    set.SetAdresaNemu(model);
    set.SetKontrolovatSdileni(true);
  }
  // The "(none)" default tells a missing entry apart from any real holder.
  std::string Holder() const { return IniFile(lock).readString("Sdileni", "Prave_uziva", "(none)"); }
  void SetHolder(const std::string& holder) { IniFile(lock).writeString("Sdileni", "Prave_uziva", holder); }
};

// Only the last extension of the file name is replaced with ".UZI". A dot in a directory name is
// not taken as an extension, and a name without one gets ".UZI" appended. In the backslash case
// the drive letter is dropped and the separators become slashes.
TEST(SharingLockName, ExtensionReplacedByUzi) {
  struct Case {
    const char* model;
    const char* lock;
  };
  for (const Case& c : std::vector<Case>{{"/d/Sady.NEM", "/d/Sady.UZI"},
                                         {"/d/a.b.nem", "/d/a.b.UZI"},
                                         {"/d/bez", "/d/bez.UZI"},
                                         {"/d.x/bez", "/d.x/bez.UZI"},
                                         {"C:\\data\\HsPhs.Nem", "/data/HsPhs.UZI"}}) {
    test::TTestPrvekMN set;
    set.SetAdresaNemu(c.model);
    EXPECT_EQ(set.SouborSdileni(), c.lock) << c.model;
  }
}

TEST_F(SharingLockTest, FreeOrOwnLockIsTakenWithoutAsking) {
  // Four starting states: no lock file, "nikdo" in either case, and this computer's own name; each
  // must be taken without a question.
  for (const std::string& before : {std::string(), std::string("nikdo"), std::string("NIKDO"),
                                    platform::ComputerName()}) {
    if (before.empty())
      std::filesystem::remove(lock);
    else
      SetHolder(before);
    // Each round first returns to read-only, so the text setter performs the switch to writable
    // again.
    set.SetPouzeCteni(true);
    // The property-text route must run the lock check just as the direct setter does.
    set.SetPropertyText("PouzeCteni", "False");
    EXPECT_FALSE(set.GetPouzeCteni());
    EXPECT_EQ(Holder(), platform::ComputerName()) << before;
  }
  // An empty call log proves that none of the four cases asked anything.
  EXPECT_TRUE(port.calls().empty());
}

TEST_F(SharingLockTest, OtherHolderAndNoStaysReadOnlyWithTheLockUnchanged) {
  SetHolder("JINYPOCITAC");
  // The bytes are kept so the No answer can be shown to leave the file untouched.
  std::string bytes = lestra::test::TempDir::read(lock);
  port.queueAnswer(Answer::No);
  set.SetPouzeCteni(false);
  EXPECT_TRUE(set.GetPouzeCteni());
  EXPECT_EQ(lestra::test::TempDir::read(lock), bytes);
  ASSERT_EQ(port.calls().size(), 1u);
  EXPECT_EQ(port.calls()[0].kind, UiCall::Kind::Question);
  EXPECT_EQ(port.calls()[0].text,
            "Soubor \"" + model + "\"\r\n" +
                "je uživatelem \"JINYPOCITAC\" již otevřen pro zápis.\r\n"
                "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?");
  // Going read-only leaves another computer's lock alone.
  set.SetPouzeCteni(true);
  // Turning read-only releases only a lock this computer holds, so the other holder's name stays.
  EXPECT_EQ(Holder(), "JINYPOCITAC");
}

TEST_F(SharingLockTest, OtherHolderAndYesTakesTheLock) {
  SetHolder("JINYPOCITAC");
  // Start from read-only so the next call is the transition that raises the question.
  set.SetPouzeCteni(true);
  port.queueAnswer(Answer::Yes);
  set.SetPouzeCteni(false);
  EXPECT_FALSE(set.GetPouzeCteni());
  EXPECT_EQ(Holder(), platform::ComputerName());
  // Releasing gives it back to nobody.
  set.UvolniSdileni();
  EXPECT_EQ(Holder(), "nikdo");
  // The lock is handed back to this computer so the switch to read-only below has a lock of its
  // own to release.
  SetHolder(platform::ComputerName());
  set.SetPouzeCteni(true);
  EXPECT_TRUE(set.GetPouzeCteni());
  EXPECT_EQ(Holder(), "nikdo");
  // The single queued Yes was consumed, and release asked nothing further.
  EXPECT_EQ(port.pendingAnswers(), 0u);
}

TEST_F(SharingLockTest, WithoutCheckingNoLockFileIsTouched) {
  set.SetKontrolovatSdileni(false);
  set.SetPouzeCteni(true);
  set.SetPouzeCteni(false);
  EXPECT_FALSE(set.GetPouzeCteni());
  set.UvolniSdileni();
  // With checks off, neither switching nor releasing creates the lock file.
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_TRUE(port.calls().empty());
}

TEST_F(SharingLockTest, LockFileFailureIsReportedWithTheStep) {
  // The lock file's directory is a file: the lock cannot be written.
  std::string blocked = dir.write("soubor", "x").string() + "/Sady.NEM";
  set.SetAdresaNemu(blocked);
  set.SetPouzeCteni(true);
  set.SetPouzeCteni(false);
  ASSERT_EQ(port.messages().size(), 1u);
  // The message names the method, an error code, the path involved and a history tag.
  EXPECT_EQ(port.messages()[0],
            " chyba v TLesniMnozina.SetPouzeCteni chy=8\r\nAO=" + blocked + "\r\nhistorie=h");
  // When the lock cannot be written, the set stays read-only.
  EXPECT_TRUE(set.GetPouzeCteni());
}

}  // namespace
}  // namespace lestra::forest
