/*
 * Tests TStringListElement, which holds TStringElement entries as name=value pairs, together with
 * its subclass TPropertyList. Entries are appended through write-only properties, found by name
 * with ASCII case folding, and addressed by position with range checks. Property reads and writes
 * fall back to entries when no own property matches. Lists are saved to and loaded from files as
 * CRLF-separated lines. EntryTexts shows an unnamed entry under the class name TStringElement.
 * TempDir gives each test its own scratch directory and removes it afterwards.
 */
#include "framework/string_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "framework/class_registry.h"
#include "framework/identity.h"
#include "framework/system_register.h"
#include "platform/file_system.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Texts(const TStringListElement& list) { return list.EntryTexts(); }

class TempDir {
 public:
  // The process id and test name keep concurrent runs and separate tests apart; any leftover from
  // an earlier run is removed first.
  TempDir() {
    path_ = fs::temp_directory_path() / ("lestra_string_list_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string ReadBytes(const fs::path& path) { return platform::readFile(path); }

// Each write to these properties appends a new entry rather than replacing one. A single name-only
// text (NextName "N") gives an entry with an empty value.
TEST(StringList, AppendOperations) {
  TStringListElement list;
  list.SetPropertyText("NextValue", "v1");
  list.SetPropertyText("NextName", "N");
  list.SetPropertyText("NextNameIsValue", "A=1");
  list.SetPropertyText("NextNameIsValue", "B=");  // no value: an unnamed entry valued B
  list.SetPropertyText("NextNameIsValue", "C");   // no "=": nothing
  list.SetPropertyText("NextNameIsValue", "=2");  // nothing before "=": an entry left blank
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"TStringElement=v1", "N=", "A=1",
                                                   "TStringElement=B", "TStringElement="}));
  for (TElement* e : list.Elements()) {
    EXPECT_EQ(e->ClassName(), "TStringElement");
    EXPECT_TRUE(e->HasOwner(&list));
  }
}

// Unlike NextNameIsValue, the constructor turns a bare "B" into a name with an empty value, and it
// trims spaces around name and value. NextStringList splits on CRLF, LF or a lone CR and drops
// empty lines.
TEST(StringList, NextStringListSkipsEmptyTexts) {
  TStringListElement list({"A=1", "", "B", "C=", " D = 4 ", "=x"});
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A=1", "B=", "TStringElement=C", "D=4",
                                                   "TStringElement="}));
  TStringListElement lines;
  lines.SetPropertyText("NextStringList", "X=1\r\nY\n\nZ=3\rW=4");
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"X=1", "Y=", "Z=3", "W=4"}));
}

// With duplicate names the first entry wins, for reads and for SetEntryValue alike. A missing name
// reads as an empty string and as 0. SetEntryValue appends the name when it is absent. A value
// that is not an integer reads as 0.
TEST(StringList, EntriesByNameIgnoreAsciiCaseAndTheFirstCounts) {
  TStringListElement list;
  list.AddEntry("MAJ_KOD", "17");
  list.AddEntry("maj_kod", "18");
  list.AddEntry("Č", "x");
  EXPECT_EQ(list.EntryValue("Maj_Kod"), "17");
  EXPECT_EQ(list.EntryInteger("MAJ_KOD"), 17);
  EXPECT_EQ(list.EntryByName("maj_kod"), list.EntryAt(0));
  EXPECT_EQ(list.EntryByName("none"), nullptr);
  EXPECT_EQ(list.EntryValue("none"), "");
  EXPECT_EQ(list.EntryInteger("none"), 0);
  EXPECT_EQ(list.EntryValue("č"), "") << "only ASCII letters fold";
  list.SetEntryValue("maj_KOD", "20");
  EXPECT_EQ(list.EntryValueAt(0), "20");
  EXPECT_EQ(list.EntryValueAt(1), "18");
  list.SetEntryValue("NEW", "n");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.EntryNameAt(3), "NEW");
  list.SetEntryValue("X", "abc");
  EXPECT_EQ(list.EntryInteger("X"), 0) << "not an integer";
}

TEST(StringList, EntriesByPosition) {
  TStringListElement list({"a=1", "b=2"});
  EXPECT_EQ(list.EntryNameAt(1), "b");
  EXPECT_EQ(list.EntryUpperNameAt(1), "B");
  list.SetEntryValueAt(1, "22");
  list.SetEntryNameAt(0, "first");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"first=1", "b=22"}));
  // Out of range reads empty and writes nothing.
  EXPECT_EQ(list.EntryAt(2), nullptr);
  EXPECT_EQ(list.EntryValueAt(-1), "");
  EXPECT_EQ(list.EntryNameAt(5), "");
  list.SetEntryValueAt(2, "x");
  list.SetEntryNameAt(-1, "x");
  EXPECT_EQ(list.Count(), 2);
}

// Own published properties win over entries. Count reports the real count 3 rather than the
// entry's 99, and Name returns the element's own name. Other names fall through to a
// case-insensitive entry lookup. Writes follow the same split: Name renames the list, MAJ_KOD
// updates its entry, and KU_KOD is appended as a new one.
TEST(StringList, PropertyTextReadsOwnPropertiesFirstThenEntries) {
  TStringListElement list;
  list.AddEntry("Count", "99");
  list.AddEntry("MAJ_KOD", "123");
  list.AddEntry("Name", "entry name");
  EXPECT_EQ(list.GetPropertyText("Count"), "3");
  EXPECT_EQ(list.GetPropertyText("MAJ_KOD"), "123");
  EXPECT_EQ(list.GetPropertyText("maj_kod"), "123");
  EXPECT_EQ(list.GetPropertyInteger("MAJ_KOD"), 123);
  EXPECT_EQ(list.GetPropertyText("Name"), "TStringListElement") << "own property, not empty";
  EXPECT_EQ(list.GetPropertyText("Unknown"), "");
  list.AddEntry("NextValue", "shadow");
  EXPECT_EQ(list.GetPropertyText("NextValue"), "shadow") << "a write-only property reads empty";

  list.SetPropertyText("MAJ_KOD", "124");
  list.SetPropertyText("KU_KOD", "600");
  list.SetPropertyText("Name", "L");
  EXPECT_EQ(list.EntryValue("MAJ_KOD"), "124");
  EXPECT_EQ(list.EntryValue("KU_KOD"), "600");
  EXPECT_EQ(list.Name(), "L");
  EXPECT_EQ(list.EntryValue("Name"), "entry name");
  list.SetPropertyBoolean("ANO", true);
  EXPECT_TRUE(list.GetPropertyBoolean("ANO"));

  // Paths read entries like properties.
  TOwnerEntity owner;
  list.SetName("HLAVICKA");
  owner.SetNextElement(&list);
  EXPECT_EQ(owner.GetValueByPath("FINDELEMENTBYNAME(hlavicka).MAJ_KOD"), "124");
  owner.SetElementToRemove(&list);
}

// Every line ends with CRLF, the last included, and the UTF-8 text is written unchanged. Loading
// appends to existing entries instead of replacing them.
TEST(StringList, SaveAndLoad) {
  TempDir dir;
  TStringListElement list;
  list.SetNextValue("C:\\data");
  list.AddEntry("ODD", "12");
  list.AddEntry("POZN", "žluťoučký");
  fs::path file = dir / "list.txt";
  list.SetPropertyText("SaveToFile", file.string());
  EXPECT_EQ(ReadBytes(file), "TStringElement=C:\\data\r\nODD=12\r\nPOZN=žluťoučký\r\n");

  TStringListElement loaded;
  loaded.AddEntry("KEEP", "1");
  loaded.SetPropertyText("LoadFromFile", file.string());
  EXPECT_EQ(Texts(loaded), (std::vector<std::string>{"KEEP=1", "TStringElement=C:\\data", "ODD=12",
                                                     "POZN=žluťoučký"}));

  // Saving replaces the file; an empty list leaves an empty file.
  TStringListElement empty;
  empty.SetSaveToFile(file.string());
  EXPECT_EQ(ReadBytes(file), "");
}

// A missing file leaves the list empty and does not throw. The blank line is dropped and "B" loads
// as B with an empty value.
TEST(StringList, LoadFromFileEdgeCases) {
  TempDir dir;
  TStringListElement list;
  list.SetPropertyText("LoadFromFile", (dir / "missing.txt").string());
  EXPECT_EQ(list.Count(), 0);

  {
    std::ofstream out(dir / "Win.TXT", std::ios::binary);
    out << "A=\x9A" "ech\r\n\r\nB\n";  // Windows-1250 "šech", no UTF-8
  }
  list.SetLoadFromFile((dir / "win.txt").string());  // names match in any case
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A=šech", "B="}));
}

// The direct setter throws with the path in its message. The property setter catches the error and
// sends one message to the UI instead.
TEST(StringList, SaveToAMissingDirectoryReportsThePath) {
  testing::RecordingUi ui;
  TempDir dir;
  TStringListElement list({"A=1"});
  std::string path = (dir / "no" / "such" / "list.txt").string();
  try {
    list.SetSaveToFile(path);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  list.SetPropertyText("SaveToFile", path);  // through the property: reported, not thrown
  EXPECT_EQ(ui.errors(),
            std::vector<std::string>{"Error filling property SaveToFile by string " + path});
}

// Each entry name is a property to read from the element. A leading "-" negates the value: -3
// becomes 3, 4 becomes -4, and an empty value becomes "-". A name the source lacks stays empty.
// Catenation joins the five values with the delimiter, giving "12|3|-4|-|", and before any element
// is set it is empty. Setting a null element keeps the values already filled, so Catenation still
// reads 7.
TEST(PropertyList, FillsValuesFromAnElementAndCatenates) {
  TStringListElement source({"MAJ_KOD=12", "ZMENA=-3", "PLUS=4", "EMPTY="});
  source.SetEntryValue("EMPTY", "");
  TPropertyList list({"MAJ_KOD", "-ZMENA", "-PLUS", "-EMPTY", "MISSING"});
  EXPECT_EQ(list.Catenation(), "");
  list.SetDelimiter("|");
  list.SetElement(&source);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"MAJ_KOD=12", "-ZMENA=3", "-PLUS=-4", "-EMPTY=-",
                                                   "MISSING="}));
  EXPECT_EQ(list.GetPropertyText("Catenation"), "12|3|-4|-|");
  list.SetPropertyText("Delimiter", "");
  EXPECT_EQ(list.Catenation(), "123-4-");
  // Through the published reference property.
  TStringListElement other({"MAJ_KOD=7"});
  TPropertyList single({"MAJ_KOD"});
  single.SetPropertyText("Element", std::to_string(ElementIdentity(&other)));
  EXPECT_EQ(single.Catenation(), "7");
  single.SetElement(nullptr);
  EXPECT_EQ(single.Catenation(), "7");
}

// Each exact name creates an instance of that class, and a name missing its leading T resolves as
// well.
TEST(StringList, RegisteredClassesAreCreatableByName) {
  for (const char* name :
       {"TTypeElement", "TBooleanElement", "TCharElement", "TByteElement", "TFloatElement",
        "TStringElement", "TPathElement", "TIntegerElement", "TPointerElement",
        "TStringListElement", "TPropertyList", "TIntegerListElement", "TTickElement",
        "TTimeElement", "TMemoryElement"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<TElement> e(CreateElementByClassName(name));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ClassName(), name);
  }
  std::unique_ptr<TElement> shortName(CreateElementByClassName("StringListElement"));
  ASSERT_NE(shortName, nullptr);
  EXPECT_TRUE(shortName->Is<TStringListElement>());
  EXPECT_TRUE(TPropertyList::StaticClass().InheritsFrom(TStringListElement::StaticClass()));
  EXPECT_TRUE(TPathElement::StaticClass().InheritsFrom(TStringElement::StaticClass()));
  EXPECT_TRUE(TIntegerListElement::StaticClass().InheritsFrom(TOwnerEntity::StaticClass()));
}

// The system register and element models keep their image lists as string lists.
TEST(StringList, SystemRegisterImagesAreStringLists) {
  // Calling Images twice yields the same element.
  TSystemRegister reg;
  ASSERT_NE(reg.Images(), nullptr);
  EXPECT_TRUE(reg.Images()->Is<TStringListElement>());
  EXPECT_TRUE(reg.Cursors()->Is<TStringListElement>());
  EXPECT_EQ(reg.Images(), reg.Images()) << "found again, not created twice";

  TElementModel model;
  // Each NewImage write appends one unnamed entry holding the file name.
  model.SetPropertyText("NewImage", "folder.bmp");
  model.SetPropertyText("NewImage", "leaf.bmp");
  auto* images = model.Images()->As<TStringListElement>();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(Texts(*images),
            (std::vector<std::string>{"TStringElement=folder.bmp", "TStringElement=leaf.bmp"}));
  EXPECT_FALSE(model.GetPropertyBoolean("NoImages"));
}

}  // namespace
}  // namespace lestra::framework
