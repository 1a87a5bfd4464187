/*
 * Exercises TIniFileTool against a temporary INI file whose sections use CRLF endings, a comment
 * line, bare names, odd spacing and an empty section. Values are read and written through the
 * typed fields or through text properties, and whole sections come back as string-list elements. A
 * bare file name can also be resolved under the platform's Windows directory. The fixture writes
 * the file before each test and points the tool at it, so every test starts from the same
 * contents.
 */
#include "framework/ini_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/home.h"
#include "platform/temp_dir.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

using test::TempDir;

std::vector<std::string> Entries(TStringListElement* list) {
  return list ? list->EntryTexts() : std::vector<std::string>{"<none>"};
}

class IniToolTest : public ::testing::Test {
 protected:
  IniToolTest() {
    // The spacing is chosen so later checks show what is trimmed: "B = dva " reads as "dva", and
    // "C=x=y" keeps everything after its first '='.
    file = dir.write("vorg.ini",
                     "[PolozkyStandarduPP_FST]\r\nODD\r\nDIL\r\n; comment\r\nPOR = \r\n"
                     "[Hodnoty]\r\nA=1\r\nB = dva \r\nC=x=y\r\n[Prazdna]\r\n")
               .string();
    tool.SetFileName(file);
  }
  testing::RecordingUi ui;
  TempDir dir;
  std::string file;
  TIniFileTool tool;
};

TEST_F(IniToolTest, ValueReadsTheIdentOrTheDefault) {
  // The section name is matched regardless of letter case: "hodnoty" finds [Hodnoty].
  tool.SetPropertyText("Section", "hodnoty");
  tool.SetPropertyText("Ident", "B");
  tool.SetPropertyText("DefaultValue", "nic");
  EXPECT_EQ(tool.GetPropertyText("Value"), "dva");
  // With an ident the section lacks, Value falls back to DefaultValue.
  tool.ident = "Z";
  EXPECT_EQ(tool.Value(), "nic");
  // Writing an unknown ident appends it at the end of its section with a CRLF ending, and the
  // existing lines stay byte for byte.
  tool.SetPropertyText("Value", "nové");
  EXPECT_EQ(tool.Value(), "nové");
  EXPECT_NE(TempDir::read(file).find("[Hodnoty]\r\nA=1\r\nB = dva \r\nC=x=y\r\nZ=nové\r\n"),
            std::string::npos);
}

TEST_F(IniToolTest, AMissingFileReadsAsNothingAndIsNotCreated) {
  const auto missing = dir / "none.ini";
  tool.SetFileName(missing.string());
  tool.section = "Hodnoty";
  tool.ident = "A";
  tool.defaultValue = "d";
  EXPECT_EQ(tool.Value(), "");
  // SetValue on a missing file neither reads nor creates it: both element getters return null, and
  // the file still does not exist afterwards.
  tool.SetValue("1");
  EXPECT_EQ(tool.IdentsElement(), nullptr);
  EXPECT_EQ(tool.ValuesElement(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(IniToolTest, IdentsElementNamesTheIdentsAndFillsEveryEntry) {
  tool.section = "Hodnoty";
  TStringListElement* list = tool.IdentsElement();
  // Idents lose the blanks around '=', so "B = dva " lists as "B=dva".
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"A=1", "B=dva", "C=x=y"}));
  EXPECT_EQ(list->OwnersCount(), 1) << "a new list is held by the tool";

  TStringListElement preset;
  preset.AddEntry("B", "old");
  preset.AddEntry("Q", "old");
  // The preset is passed as its identity number in text, and the tool then fills that list instead
  // of making its own.
  tool.SetPropertyText("PreSetStringListElement", std::to_string(ElementIdentity(&preset)));
  EXPECT_EQ(tool.IdentsElement(), &preset);
  // Existing entries keep their place and take values from the section (B becomes dva, Q empty).
  // Then every ident is appended, so B appears twice.
  EXPECT_EQ(Entries(&preset),
            (std::vector<std::string>{"B=dva", "Q=", "A=1", "B=dva", "C=x=y"}));
  EXPECT_EQ(preset.OwnersCount(), 0) << "the preset list is not owned";

  tool.section = "Prazdna";
  // An empty section gives null even while a preset list is set.
  EXPECT_EQ(tool.IdentsElement(), nullptr);
  // Every entry of the preset list takes its value from the section read.
  tool.section = "PolozkyStandarduPP_FST";
  // Bare lines such as ODD and DIL and the comment line are not idents; only POR, which has '=',
  // is appended.
  EXPECT_EQ(Entries(tool.IdentsElement()),
            (std::vector<std::string>{"B=", "Q=", "A=", "B=", "C=", "POR="}));
}

TEST_F(IniToolTest, ValuesElementOfFieldNamesGivesNamesWithEmptyValues) {
  tool.section = "PolozkyStandarduPP_FST";
  // ValuesElement, unlike IdentsElement, lists bare lines as names with empty values and keeps the
  // spacing around '='. Trailing blanks are dropped: "POR = " becomes "POR =".
  EXPECT_EQ(Entries(tool.ValuesElement()), (std::vector<std::string>{"ODD=", "DIL=", "POR ="}));
  tool.section = "Hodnoty";
  EXPECT_EQ(Entries(tool.ValuesElement()), (std::vector<std::string>{"A=1", "B = dva", "C=x=y"}));
  tool.section = "Prazdna";
  EXPECT_EQ(tool.ValuesElement(), nullptr);
}

TEST_F(IniToolTest, WritingValuesElementCreatesTheFile) {
  const auto created = dir / "sub.ini";
  tool.SetFileName(created.string());
  tool.section = "Seznam";
  TStringListElement list;
  list.AddEntry("ODD", "ANO");
  list.AddEntry("DIL", "");
  // Assigning a list through the ValuesElement property writes each entry under the section. The
  // missing file is created, with LF endings.
  tool.SetPropertyText("ValuesElement", std::to_string(ElementIdentity(&list)));
  EXPECT_EQ(TempDir::read(created), "[Seznam]\nODD=ANO\nDIL=\n");
  EXPECT_EQ(Entries(tool.ValuesElement()), (std::vector<std::string>{"ODD=ANO", "DIL="}));
}

TEST_F(IniToolTest, BareNameFallsBackToTheWindowsDirectory) {
  struct HomeGuard {
    ~HomeGuard() { platform::resetHomeForTests(); }
  } restore;
  // HomeGuard's destructor resets the home override however the test leaves this scope.
  platform::setHomeOverride(dir / "home");
  const std::string windows = platform::WindowsDirectory();
  dir.write("home/windows/TERGAVLIN.INI", "[GIS]\nDIR=/data\n");
  // The lower-case bare name resolves to the upper-case file in the Windows directory, so the
  // lookup ignores letter case.
  tool.SetPropertyText("FileName", "tergavlin.ini");
  EXPECT_EQ(tool.GetPropertyText("FileName"),
            (std::filesystem::path(windows) / "TERGAVLIN.INI").string());
  tool.section = "GIS";
  tool.ident = "DIR";
  EXPECT_EQ(tool.Value(), "/data");

  // A name with a directory part, or one that exists nowhere, stays as given.
  tool.SetFileName("other/tergavlin.ini");
  EXPECT_EQ(tool.FileName(), "other/tergavlin.ini");
  tool.SetFileName("nowhere.ini");
  EXPECT_EQ(tool.FileName(), "nowhere.ini");
}

}  // namespace
}  // namespace lestra::framework
