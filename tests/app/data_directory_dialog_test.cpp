/*
 * Tests the data-directory dialog TS_VyhlSoub1 and the recent-sources record ZapisDoZdroju through
 * a scripted user interface. Each test queues the directories, answers or new-directory names a
 * user would give, runs the dialog, then checks the returned path, the files on disk and the calls
 * the port logged. recorded() reads the kRecentSourcesFile list back from the home, so a test can
 * see which directories were kept and in what order. NewDirectoryPort answers the directory choice
 * by pressing the new-directory button, so the form's own name checks and template copying run.
 * DialogTest gives each test a Workbench and a helper that makes empty Vorg 98 data directories
 * under the test's root.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/data_directory_dialog.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/model_file.h"
#include "formats/vorg98/ovr98.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

namespace v98 = formats::vorg98;

// The recorded directories of "ZdrojeAdr.Nem", in list order.
std::vector<std::string> recorded() {
  // Stays empty when the list file is missing or cannot be loaded, so a test on "nothing recorded"
  // passes whether or not the file exists.
  std::vector<std::string> out;
  // The unique_ptr owns the loaded root entity and frees it on every return path.
  std::unique_ptr<framework::TOwnerEntity> root(
      forest::NactiModelovySoubor(platform::homeFile(kRecentSourcesFile).string(), false));
  if (!root) return out;
  // Null elements and elements that are not TZdroje are skipped; only source entries give a
  // directory.
  for (framework::TElement* e : root->Elements())
    if (auto* z = e ? e->As<TZdroje>() : nullptr) out.push_back(z->ZDROJ_ADR);
  return out;
}

// A port whose user presses "Vytvoř nový adresář" with a name, then "Vybrat".
class NewDirectoryPort : public platform::ScriptedPort {
 public:
  // Each test sets these before the dialog runs; they are passed to form.newDirectory as the
  // user's input.
  std::string parent, name;
  platform::DataDirectoryResult chooseDataDirectory(platform::DataDirectoryForm& form) override {
    platform::DataDirectoryResult r;
    // When newDirectory yields no path, the default result is returned, and
    // NewDirectoryNameIsOnePlainName expects the dialog to answer the cancel marker then.
    auto made = form.newDirectory(parent, name);
    if (!made) return r;
    r.choice = platform::DataDirectoryChoice::Chosen;
    r.directory = *made;
    return r;
  }
};

class DialogTest : public AppTest {
 protected:
  Workbench workbench;
  // Gives root/name/data the empty Vorg 98 tables; directories made this way are recorded, unlike
  // the bare one in ADirectoryWithoutLhcIsUsedButNotRecorded.
  fs::path dataDir(const std::string& name) {
    const fs::path d = root.path() / name / "data";
    v98::createDataDirectory(d);
    return d;
  }
};

// Nine directories are recorded, d0 is used again, then d9 comes as a tenth. It must take the slot
// of d1, the least recently used entry, which is index 1 in list order, while d0 stays at index 0.
TEST_F(DialogTest, TheTenthDirectoryReplacesTheLeastRecentlyUsed) {
  std::vector<fs::path> dirs;
  for (int i = 0; i < 10; ++i) dirs.push_back(dataDir("d" + std::to_string(i)));
  for (int i = 0; i < 9; ++i) {
    ZapisDoZdroju(dirs[i].string());
    // The pauses put each use at a later time than the one before, so exactly one entry is the
    // oldest.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ZapisDoZdroju(dirs[0].string());  // used again: now the newest
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ZapisDoZdroju(dirs[9].string());
  auto list = recorded();
  ASSERT_EQ(list.size(), kMaxRecentSources);
  EXPECT_EQ(list[1], dirs[9].string()) << "the entry of d1 was the oldest";
  EXPECT_EQ(list[0], dirs[0].string());
}

TEST_F(DialogTest, ADirectoryWithoutLhcIsUsedButNotRecorded) {
  const fs::path plain = root.path() / "plain";
  fs::create_directories(plain);
  ZapisDoZdroju(plain.string());
  // ZapisDoZdroju on a directory without the Vorg 98 tables creates no list file at all.
  EXPECT_FALSE(fs::exists(platform::homeFile(kRecentSourcesFile)));
  port.queueDirectory(plain.string());
  DataDirectoryDialogOptions o;
  o.caption = "Vyhledej adresář dat vorgu.";
  // The dialog still hands back the bare directory, yet recorded() stays empty after it.
  EXPECT_EQ(TS_VyhlSoub1(o), plain.string());
  EXPECT_TRUE(recorded().empty());
}

// A queued nullopt is a cancelled dialog; the dialog returns the literal "NicSeNavybralo" instead
// of a path.
TEST_F(DialogTest, CancelAnswersTheMarker) {
  port.queueDirectory(std::nullopt);
  EXPECT_EQ(TS_VyhlSoub1({}), "NicSeNavybralo");
}

// A new directory that already holds tables is overwritten by the empty
// template only when the user says so; PHS beside it comes from the template.
TEST_F(DialogTest, NewDirectoryOverExistingTablesAsksFirst) {
  // The same scenario runs twice, in separate unit directories "yes" and "no", so the second run
  // does not see files from the first.
  for (auto answer : {platform::Answer::Yes, platform::Answer::No}) {
    const bool yes = answer == platform::Answer::Yes;
    const fs::path existing = unit(yes ? "yes" : "no", 1);
    // Snapshot used only in the No case, where the existing tables must come through byte for
    // byte.
    const auto before = formats::unittest::files(existing);
    NewDirectoryPort p;
    // While scoped lives, p receives the dialog's calls; the checks below read them from p.
    platform::ScopedUi scoped(p);
    p.parent = existing.parent_path().string();
    p.name = existing.filename().string();
    p.queueAnswer(answer);
    DataDirectoryDialogOptions o;
    o.offerNewDirectory = true;
    EXPECT_EQ(TS_VyhlSoub1(o), existing.string());
    // Exactly one question is asked, and it is the first call the port logged.
    ASSERT_EQ(p.texts(platform::UiCall::Kind::Question).size(), 1u);
    EXPECT_EQ(p.calls()[0].caption, "Dotaz na přepsání zdroje");
    if (yes)
      EXPECT_EQ(formats::unittest::rowsOf(existing, "ODDELENI.DB").size(), 0u);
    else
      EXPECT_EQ(formats::unittest::files(existing), before);
  }
}

TEST_F(DialogTest, NewDirectoryNameIsOnePlainName) {
  // Parent traversal, a path with a separator, the parent itself and an empty name are each
  // refused with one error and the cancel marker.
  for (const char* name : {"../escape", "a/b", "..", ""}) {
    NewDirectoryPort p;
    platform::ScopedUi scoped(p);
    p.parent = root.path().string();
    p.name = name;
    DataDirectoryDialogOptions o;
    o.offerNewDirectory = true;
    EXPECT_EQ(TS_VyhlSoub1(o), "NicSeNavybralo") << name;
    EXPECT_EQ(p.errors().size(), 1u) << name;
  }
  // Checks that "../escape" made nothing outside the test's root.
  EXPECT_FALSE(fs::exists(root.path().parent_path() / "escape"));
}

// The name " zdroj " yields the directory "zdroj", so surrounding spaces are dropped.
TEST_F(DialogTest, ANewDirectoryBecomesAnEmptySourceWithItsPhs) {
  NewDirectoryPort p;
  platform::ScopedUi scoped(p);
  p.parent = (root.path() / "new").string();
  p.name = " zdroj ";
  // Leaves the PHS template dialog unanswered, so the template in the home is used.
  p.queueDirectory(std::nullopt);  // the PHS template: the home's
  DataDirectoryDialogOptions o;
  o.offerNewDirectory = true;
  const fs::path made = root.path() / "new" / "zdroj";
  EXPECT_EQ(TS_VyhlSoub1(o), made.string());
  EXPECT_TRUE(platform::findInDirectory(made, "ODDELENI.DB").has_value());
  // PHS is made beside the new directory, not inside it; either phs.ini is found there or the
  // directory holds some files.
  EXPECT_TRUE(platform::findInDirectory(root.path() / "new" / "PHS", "phs.ini").has_value() ||
              !formats::unittest::files(root.path() / "new" / "PHS").empty());
  EXPECT_EQ(recorded(), std::vector<std::string>{made.string()});
  // The PHS dialog is asked by its own purpose; unanswered, the user is told
  // which template made PHS.
  std::vector<platform::DialogPurpose> purposes;
  // Keeps only directory choices whose caption mentions "Vyhledej PHS"; exactly one is expected,
  // carrying the PHS template purpose.
  for (const auto& c : p.calls())
    if (c.kind == platform::UiCall::Kind::ChooseDirectory && c.caption.find("Vyhledej PHS") != std::string::npos)
      purposes.push_back(c.purpose);
  EXPECT_EQ(purposes, std::vector<platform::DialogPurpose>{platform::DialogPurpose::PhsTemplateDirectory});
  const auto messages = p.messages();
  ASSERT_FALSE(messages.empty());
  // rfind(text, 0) == 0 is a prefix check: the last message must start with this sentence, and the
  // template named after it is not compared.
  EXPECT_EQ(messages.back().rfind("Adresář PHS " + (root.path() / "new" / "PHS").string() +
                                      " byl založen z prázdné šablony ",
                                  0),
            0u)
      << messages.back();
}

}  // namespace
}  // namespace lestra::app::testing
