/*
 * Tests the model file layer from the bottom up. It starts with the 10-byte extended float codec
 * and the integer and Windows-1250 string encoding of ModelOutput and ModelInput. It then covers
 * whole NEM0 files written by TSave and read by TLoad, and TPF0 files from TSaver and TLoader. Two
 * probe classes are registered once per process so the reader can create them by name. HandFile
 * assembles NEM0 files record by record to reproduce class changes and damage the writer would not
 * produce. PostedTexts and RecordingUi capture what the reader reports.
 */
#include "framework/model_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "framework/class_registry.h"
#include "framework/element.h"
#include "framework/message.h"
#include "framework/string_list.h"
#include "framework/tool.h"
#include "platform/codepage.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

namespace fs = std::filesystem;
using testing::RecordingUi;

constexpr std::string_view kShapes[] = {"shRound", "shSquare", "shTriangle"};
// Shape and Mask both draw on these three names. A stored shape is an index into them, so 9 has no
// name and is refused when read.
const EnumInfo kShapeEnum{"TShape", kShapes};

// A minimal owner element with one floating property. It serves as a shared child and as an
// element outside the written tree.
class TModelLeaf : public TOwnerElement {
  LESTRA_CLASS(TModelLeaf, TOwnerElement)
  double weight = 0;
};

// Getter and setter are the same field, so Weight is read and written directly.
LESTRA_PROPERTIES(TModelLeaf) { c.Floating<&TModelLeaf::weight, &TModelLeaf::weight>("Weight"); }

// Every stored kind, a constructor value that differs from 0, a read-only and a
// never-stored property, and a setter that fails.
class TModelProbe : public TOwnerEntity {
  LESTRA_CLASS(TModelProbe, TOwnerEntity)
  std::int32_t number = -1;  // the constructor's value, not 0
  std::int32_t letter = 'a';
  std::int32_t shape = 0;
  bool flag = false;
  std::int32_t mask = 0;
  double amount = 0;
  std::string code;  // short string
  std::string text;
  TElement* link = nullptr;
  TModelLeaf* leaf = nullptr;
  std::int32_t counted = 0;
  std::int32_t picky = 0;
  std::int32_t hidden = 0;
  // Registered with a getter only, so Computed is read-only and a file that sets it gets a report
  // instead of an assignment.
  std::int32_t Computed() const { return number * 2; }
  // Throws on 13, giving the reader a failing setter to report while it goes on reading.
  void SetPicky(std::int32_t v) {
    if (v == 13) throw std::invalid_argument("unlucky");
    picky = v;
  }
};

LESTRA_PROPERTIES(TModelProbe) {
  using T = TModelProbe;
  c.Integer<&T::number, &T::number>("Number");
  c.Char<&T::letter, &T::letter>("Letter");
  c.Enumeration<&T::shape, &T::shape>("Shape", kShapeEnum);
  c.Boolean<&T::flag, &T::flag>("Flag");
  c.Set<&T::mask, &T::mask>("Mask", kShapeEnum);
  c.Floating<&T::amount, &T::amount>("Amount");
  c.ShortString<&T::code, &T::code>("Code");
  c.String<&T::text, &T::text>("Text");
  c.Object<TElement, &T::link, &T::link>("Link");
  c.Object<TModelLeaf, &T::leaf, &T::leaf>("Leaf");
  c.Integer<&T::Computed>("Computed");
  c.Integer<&T::picky, &T::SetPicky>("Picky");
  // Stored(false) keeps Hidden out of the file, so a loaded probe shows 0 whatever value was
  // saved.
  c.Integer<&T::hidden, &T::hidden>("Hidden").Stored(false);
}

// Adds both probe classes to the reader's registry; the fixture builds this once.
struct Registered {
  Registered() {
    RegisterNemorClass(TModelProbe::StaticClass());
    RegisterNemorClass(TModelLeaf::StaticClass());
  }
};

class ModelFileTest : public ::testing::Test {
 protected:
  ModelFileTest() {
    // A function-local static runs the registration once per process, before the first test needs
    // it.
    static Registered registered;
    // The process id and test name give each test a directory of its own.
    dir_ = fs::temp_directory_path() /
           ("lestra-model-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~ModelFileTest() override {
    DiscardPostedMessages();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Save(TElement* root, const std::string& name = "model.nem") {
    TSave save(Path(name));
    save.SetInput(root);
    save.DoIt();
    // Returns the writer's copy of the bytes, which tests compare with the file on disk and parse
    // directly.
    return save.Bytes();
  }
  // Reads a file; the loaded elements stay with `load` until the test ends.
  TElement* Load(TLoad& load, const std::string& name = "model.nem") {
    load.SetFileName(Path(name));
    load.DoIt();
    return load.Output();
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, before any load
    // opens the file.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  RecordingUi ui_;
  fs::path dir_;
};

// ------------------------------------------------------------ the encoding

TEST(ExtendedFloat, KnownLayouts) {
  struct Case {
    double value;
    std::uint64_t significand;
    std::uint16_t top;
  } cases[] = {
      {1.0, 0x8000000000000000ull, 0x3FFF},
      {-2.5, 0xA000000000000000ull, 0xC000},
      {0.1, 0xCCCCCCCCCCCCD000ull, 0x3FFB},
      {0.0, 0, 0},
      {std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0x7FFF},
      {std::numeric_limits<double>::denorm_min(), 0x8000000000000000ull, 0x3FFF - 1074},
  };
  // Each case checks the 8 significand bytes and the 16-bit sign-and-exponent word separately,
  // then requires an exact round trip. denorm_min comes out with the same significand as 1.0 and
  // an exponent word 1074 lower, because the wider exponent range holds it as a normal number.
  for (const Case& c : cases) {
    std::uint8_t bytes[10];
    EncodeExtended(c.value, bytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, 8);  // little-endian host
    EXPECT_EQ(significand, c.significand) << c.value;
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), c.top) << c.value;
    EXPECT_EQ(DecodeExtended(bytes), c.value);
  }
  // NaN is checked only as still NaN after decoding; its bits are not compared.
  std::uint8_t nan[10];
  EncodeExtended(std::nan(""), nan);
  EXPECT_TRUE(std::isnan(DecodeExtended(nan)));
}

TEST(ExtendedFloat, EveryDoubleSurvivesAndExtraPrecisionRounds) {
  // An xorshift generator with a fixed seed walks the same 20000 bit patterns each run. NaNs are
  // skipped because they never compare equal.
  std::uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double value;
    std::memcpy(&value, &state, sizeof value);
    if (std::isnan(value)) continue;
    std::uint8_t bytes[10];
    EncodeExtended(value, bytes);
    ASSERT_EQ(DecodeExtended(bytes), value) << std::hexfloat << value;
  }
  // 1 + 2^-63 is not a double: it rounds to 1.
  std::uint8_t bytes[10] = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(DecodeExtended(bytes), 1.0);
  // A denormal extended value far below the double range reads as 0.
  std::uint8_t tiny[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0};
  EXPECT_EQ(DecodeExtended(tiny), 0.0);
}

TEST(ModelStream, IntegersTakeTheShortestFormAndReadFromAny) {
  struct Case {
    std::int32_t value;
    std::string bytes;
  } cases[] = {
      {100, std::string("\x02\x64", 2)},
      {-128, std::string("\x02\x80", 2)},
      {1000, std::string("\x03\xE8\x03", 3)},
      {-32768, std::string("\x03\x00\x80", 3)},
      {100000, std::string("\x04\xA0\x86\x01\x00", 5)},
      {-2147483647 - 1, std::string("\x04\x00\x00\x00\x80", 5)},
  };
  // Each value must encode as a type byte plus the fewest little-endian bytes that hold it. For
  // example, 1000 = 0x03E8 needs two bytes, E8 03, while -128 still fits in one.
  for (const Case& c : cases) {
    ModelOutput out;
    out.WriteInteger(c.value);
    EXPECT_EQ(out.Bytes(), c.bytes) << c.value;
    ModelInput in(out.Bytes(), "x");
    EXPECT_EQ(in.ReadInteger(), c.value);
  }
  // 5 in the long forms.
  std::string wide("\x03\x05\x00\x04\x05\x00\x00\x00", 8);
  // The reader accepts a wider form than needed, so both 5s read back.
  ModelInput in(wide, "x");
  EXPECT_EQ(in.ReadInteger(), 5);
  EXPECT_EQ(in.ReadInteger(), 5);
}

TEST(ModelStream, StringsInWindows1250ShortAndLong) {
  ModelOutput out;
  out.WriteString("Žluťoučký kůň");
  // 0x0D is 13, the length in Windows-1250 bytes (one per character), not the longer UTF-8 length.
  std::string expected = std::string("\x06\x0D", 2) +
                         platform::fromUtf8("Žluťoučký kůň", platform::CodePage::Windows1250);
  EXPECT_EQ(out.Bytes(), expected);
  std::string longText(300, 'x');
  longText += "ě";
  out.WriteString(longText);
  // The long form carries a four-byte length: 0x012D is 301, that is the 300 x's plus one byte for
  // ě.
  EXPECT_EQ(out.Bytes().substr(expected.size(), 5), std::string("\x0C\x2D\x01\x00\x00", 5));
  ModelInput in(out.Bytes(), "x");
  EXPECT_EQ(in.ReadString(), "Žluťoučký kůň");
  EXPECT_EQ(in.ReadString(), longText);
  EXPECT_TRUE(in.AtEnd());
}

TEST(ModelStream, DamagedValuesEndInTheReadersException) {
  // Each case pairs bytes with the expected part of the message: a length beyond the data, an
  // integer cut short, a type byte that is no integer, and no bytes at all.
  struct Case {
    std::string bytes;
    const char* what;
  } cases[] = {
      {std::string("\x0C\xFF\xFF\xFF\x7F" "abc", 8), "délka textu přesahuje konec souboru"},
      {std::string("\x06\x05" "ab", 4), "délka textu přesahuje konec souboru"},
      {std::string("\x04\x01\x02", 3), "neočekávaný konec souboru"},
      {std::string("\x09", 1), "očekáváno celé číslo, typ hodnoty 9"},
      {std::string(), "neočekávaný konec souboru"},
  };
  for (const Case& c : cases) {
    ModelInput in(c.bytes, "a.nem");
    try {
      // The first byte chooses the read: bytes 6 and 12 start strings here, so they go through
      // ReadString, and every other case goes through ReadInteger.
      if (!c.bytes.empty() && (c.bytes[0] == 6 || c.bytes[0] == 12))
        in.ReadString();
      else
        in.ReadInteger();
      ADD_FAILURE() << c.what;
    } catch (const EBadStream& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
      // Whatever the cause, the message starts with the file name and the position of the damage.
      EXPECT_EQ(std::string(e.what()).rfind("Soubor a.nem je poškozený (pozice ", 0), 0u) << e.what();
    }
  }
}

// ------------------------------------------------------------ NEM0 files

TEST_F(ModelFileTest, EveryPropertyKindAndLinkReadsBack) {
  auto* root = new TModelProbe();
  root->SetName("Kořen – ČŘ");
  root->number = 100000;
  root->letter = U'ř';
  root->shape = 2;
  root->flag = true;
  root->mask = 5;
  root->amount = 1.0 / 3;
  root->code = "abc";
  root->text = std::string(1000, 'y') + "ů";
  root->picky = 7;
  root->hidden = 9;  // never stored
  auto* child = new TModelProbe();
  child->SetName("dítě");
  child->number = 0;  // written although 0: the constructor's value is -1
  child->amount = -1e-300;
  auto* leaf = new TModelLeaf();
  leaf->SetName("list");
  leaf->weight = 2.5;
  child->SetNextElement(leaf);
  child->leaf = leaf;  // a reference into the tree, written earlier
  root->SetNextElement(child);
  root->SetNextElement(leaf);  // shared: written once, both parents again
  auto* outside = new TModelLeaf();
  outside->SetName("venku");
  outside->weight = 7;
  root->link = outside;  // not in the tree: a nested copy
  child->link = outside;  // a second copy

  // Saving gives IDs only to elements in the tree. The outside leaf, reached only through links,
  // keeps -1.
  Save(root);
  for (TElement* e : {static_cast<TElement*>(root), static_cast<TElement*>(child), static_cast<TElement*>(leaf)})
    EXPECT_GE(e->ID(), 0);
  EXPECT_EQ(outside->ID(), -1);

  TLoad load;
  auto* read = Load(load)->As<TModelProbe>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name(), "Kořen – ČŘ");
  EXPECT_EQ(read->number, 100000);
  EXPECT_EQ(read->letter, static_cast<std::int32_t>(U'ř'));
  EXPECT_EQ(read->shape, 2);
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(read->mask, 5);
  EXPECT_EQ(read->amount, 1.0 / 3);
  EXPECT_EQ(read->code, "abc");
  EXPECT_EQ(read->text, root->text);
  EXPECT_EQ(read->picky, 7);
  EXPECT_EQ(read->hidden, 0);
  ASSERT_EQ(read->Count(), 2);
  auto* readChild = read->GetElement(0)->As<TModelProbe>();
  ASSERT_NE(readChild, nullptr);
  EXPECT_EQ(readChild->Name(), "dítě");
  EXPECT_EQ(readChild->number, 0);
  EXPECT_EQ(readChild->amount, -1e-300);
  TElement* readLeaf = read->GetElement(1);
  // The shared leaf is read back once and is owned by both parents.
  EXPECT_EQ(readChild->GetElement(0), readLeaf);
  EXPECT_EQ(readChild->leaf, readLeaf);
  EXPECT_EQ(readLeaf->OwnersCount(), 2);
  EXPECT_EQ(static_cast<TModelLeaf*>(readLeaf)->weight, 2.5);
  // One new element per reference to an element outside the tree.
  ASSERT_NE(read->link, nullptr);
  ASSERT_NE(readChild->link, nullptr);
  EXPECT_NE(read->link, readChild->link);
  EXPECT_EQ(read->link->Name(), "venku");
  EXPECT_EQ(static_cast<TModelLeaf*>(readChild->link)->weight, 7);
  // NEM0 loading leaves IDs at -1, unlike TPF0 loading, which keeps the file index.
  for (TElement* e : {static_cast<TElement*>(read), static_cast<TElement*>(readChild), readLeaf, read->link})
    EXPECT_EQ(e->ID(), -1);

  // The original and loaded trees are separate, so both are freed: the originals by delete, the
  // loaded ones through the loader.
  delete root;
  delete outside;
  load.FreeLoadedElements();
}

TEST_F(ModelFileTest, EmptyInputWritesOneByteThatDoesNotRead) {
  TSave save(Path("empty.nem"));
  save.DoIt();
  // With no input, the writer still writes a single zero byte. It lacks the NEM0 signature, so it
  // is refused as an unknown file type.
  EXPECT_EQ(ReadBytes(Path("empty.nem")), std::string(1, '\0'));
  TLoad load;
  try {
    Load(load, "empty.nem");
    FAIL();
  } catch (const EBadStream& e) {
    EXPECT_EQ(std::string(e.what()), Path("empty.nem") + " ... neznámý typ souboru");
  }
}

TEST_F(ModelFileTest, FileLayoutOfOneElement) {
  auto* leaf = new TModelLeaf();
  leaf->SetName("ab");
  std::string bytes = Save(leaf);
  delete leaf;
  EXPECT_EQ(ReadBytes(Path("model.nem")), bytes);
  ModelInput in(bytes, "x");
  // The header is the signature and three strings, followed by one list that holds class and
  // element records.
  EXPECT_EQ(in.ReadRaw(4), "NEM0");
  EXPECT_EQ(in.ReadString(), "LESTRA99");
  EXPECT_EQ(in.ReadString(), "2000.01 ");
  EXPECT_EQ(in.ReadString(), "No comment");
  in.ReadListBegin();
  EXPECT_EQ(in.ReadInteger(), -1);  // class record
  EXPECT_EQ(in.ReadString(), "TModelLeaf");
  // The class number assigned in the file, counting from 0.
  EXPECT_EQ(in.ReadInteger(), 0);
  in.ReadListBegin();
  const ClassInfo& c = TModelLeaf::StaticClass();
  // The class record lists every registered property with its kind, in registration order.
  // Elements then refer to properties by their index here.
  for (int i = 0; i < c.PropertyCount(); ++i) {
    EXPECT_EQ(in.ReadString(), c.Property(i).name);
    EXPECT_EQ(in.ReadInteger(), static_cast<int>(c.Property(i).kind));
  }
  in.ReadListEnd();
  EXPECT_EQ(in.ReadInteger(), 0);  // class ID
  EXPECT_EQ(in.ReadInteger(), 0);  // element ID
  in.ReadListBegin();
  // Only properties that differ from the constructor's values are written, so Name appears and
  // Weight does not.
  EXPECT_EQ(in.ReadInteger(), c.PropertyIndex("Name"));
  EXPECT_EQ(in.ReadString(), "ab");
  in.ReadListEnd();  // Weight 0: not written
  EXPECT_EQ(in.ReadInteger(), 0);  // no children
  in.ReadListEnd();
  EXPECT_TRUE(in.AtEnd());
}

// A file written by hand: class records list the properties given, in the order given.
class HandFile {
 public:
  HandFile() {
    out_.WriteRaw("NEM0");
    out_.WriteString("JINY99");  // the header strings are not checked
    out_.WriteString("1.0");
    out_.WriteString("");
    out_.WriteListBegin();
  }
  // Class numbers are handed out in call order, so the first Class call defines class 0.
  HandFile& Class(const std::string& name, std::vector<std::pair<std::string, int>> properties) {
    out_.WriteInteger(-1);
    out_.WriteString(name);
    out_.WriteInteger(classes_++);
    out_.WriteListBegin();
    for (auto& [property, kind] : properties) {
      out_.WriteString(property);
      out_.WriteInteger(kind);
    }
    out_.WriteListEnd();
    return *this;
  }
  // Element IDs count up from 0 in call order, and Children refers to these IDs.
  HandFile& Element(int classId) {
    out_.WriteInteger(classId);
    out_.WriteInteger(elements_++);
    out_.WriteListBegin();
    return *this;
  }
  HandFile& Int(int index, std::int32_t v) {
    out_.WriteInteger(index);
    out_.WriteInteger(v);
    return *this;
  }
  HandFile& Str(int index, const std::string& v) {
    out_.WriteInteger(index);
    out_.WriteString(v);
    return *this;
  }
  HandFile& Float(int index, double v) {
    out_.WriteInteger(index);
    out_.WriteFloat(v);
    return *this;
  }
  // Closes the property list. An empty child set is written as 0; otherwise a 1 is followed by a
  // list of element IDs.
  HandFile& Children(std::vector<int> ids) {
    out_.WriteListEnd();
    if (ids.empty()) {
      out_.WriteInteger(0);
      return *this;
    }
    out_.WriteInteger(1);
    out_.WriteListBegin();
    for (int id : ids) out_.WriteInteger(id);
    out_.WriteListEnd();
    return *this;
  }
  // Appends a zero byte that closes the record list opened in the constructor. Bytes therefore
  // gives a complete file at any point, even with no records.
  std::string Bytes() {
    std::string b = out_.Bytes();
    b.push_back(0);
    return b;
  }
  // Gives raw access for records the helpers cannot express, such as the open Link lists of the
  // deep-nesting test.
  ModelOutput& Out() { return out_; }

 private:
  ModelOutput out_;
  int classes_ = 0;
  int elements_ = 0;
};

// Drains the posted message queue through a temporary dispatcher, turning each message into its
// code and text. Messages 10 and 11 add their range or position. The capture-less lambda reaches
// the vector through a static, which is cleared on every call.
std::vector<std::string> PostedTexts() {
  static std::vector<std::string>* texts = new std::vector<std::string>();
  texts->clear();
  SetMessageDispatcher([](TNemorMessage& m) {
    std::string code = std::to_string(m.Message()) + " ";
    if (auto* t = m.As<TNemorTextMessage>()) texts->push_back(code + t->Text());
    if (auto* p = m.As<TProgressMessage>()) {
      if (m.Message() == 10)
        texts->push_back(code + p->processName + " (" + std::to_string(p->minProgress) + " - " +
                         std::to_string(p->maxProgress) + ")");
      else if (m.Message() == 11)
        texts->push_back(code + std::to_string(p->progress));
      else
        texts->push_back(code);
    }
  });
  ProcessPostedMessages();
  // Reset so later posts are not routed to this lambda.
  SetMessageDispatcher(nullptr);
  return *texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(ModelFileTest, ClassChangesSinceWriting) {
  DiscardPostedMessages();
  // TModelProbe listed in another order, with a property it no longer has, an
  // integer that became text, and its short string stored as a long string.
  HandFile f;
  // The file's property order differs from the class, so an element's Int and Str indices refer to
  // this list: Amount is 0, Gone 1, Number 2 and so on.
  f.Class("TModelProbe", {{"Amount", 4}, {"Gone", 1}, {"Number", 5}, {"Code", 10}, {"Name", 10}, {"Flag", 3}})
      .Class("TNoLongerThere", {{"Name", 10}, {"Colour", 1}})
      .Element(1).Str(0, "x").Int(1, 5).Children({})
      .Element(0).Float(0, 2.75).Int(1, 42).Str(2, "sto").Str(3, "kod").Str(4, "p").Int(5, 1).Children({0});
  WriteBytes("hand.nem", f.Bytes());
  TLoad load;
  auto* probe = Load(load, "hand.nem")->As<TModelProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->amount, 2.75);
  EXPECT_EQ(probe->number, -1);  // type error: not assigned
  EXPECT_EQ(probe->code, "kod");
  EXPECT_EQ(probe->Name(), "p");
  EXPECT_TRUE(probe->flag);
  // The unknown class became an owner entity, still a child.
  ASSERT_EQ(probe->Count(), 1);
  TElement* unknown = probe->GetElement(0);
  EXPECT_EQ(unknown->ClassName(), "TOwnerEntity");
  EXPECT_EQ(unknown->Name(), "x");
  // The loader keeps its own description of each file class; an unknown one gets " ?" added to its
  // name.
  ASSERT_EQ(load.FileClasses().size(), 2u);
  EXPECT_EQ(load.FileClasses()[1]->Name(), "TNoLongerThere ?");
  // Property 1 of file class 0 is Gone, which TModelProbe no longer has, so it maps to no property
  // index.
  auto* gone = load.FileClasses()[0]->GetElement(1)->As<TNemorClassProperty>();
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->LostProperty());
  EXPECT_EQ(gone->PropIndex(), -1);
  auto texts = PostedTexts();
  EXPECT_TRUE(Contains(texts, "8 TModelProbe lost property: Gone")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Contains(texts, "8 TModelProbe property \"Number\" type error: 5"));
  EXPECT_TRUE(Contains(texts, "8 TNoLongerThere - Unknown class !"));
  EXPECT_TRUE(Contains(texts, "8 TNoLongerThere ? lost property: Colour"));
  load.FreeLoadedElements();
}

TEST_F(ModelFileTest, FailingSetterIsReportedAndReadingGoesOn) {
  const ClassInfo& c = TModelProbe::StaticClass();
  HandFile f;
  f.Class("TModelProbe", {{"Picky", 1}, {"Code", 5}, {"Computed", 1}, {"Shape", 3}})
      .Element(0).Int(0, 13).Str(1, "dal").Int(2, 77).Int(3, 9).Children({});
  (void)c;
  WriteBytes("hand.nem", f.Bytes());
  TLoad load;
  auto* probe = Load(load, "hand.nem")->As<TModelProbe>();
  ASSERT_NE(probe, nullptr);
  // The failing setter is shown to the user once, and the rest of the record is still read, Code
  // included.
  EXPECT_EQ(ui_.errors(), std::vector<std::string>{"Property Set Error TModelProbe Picky"});
  EXPECT_EQ(probe->picky, 0);
  EXPECT_EQ(probe->code, "dal");
  EXPECT_EQ(probe->shape, 0);  // no such identifier: not assigned
  auto texts = PostedTexts();
  EXPECT_TRUE(Contains(texts, "8 TModelProbe property \"Computed\" is Read or Write Only!"));
  load.FreeLoadedElements();
}

TEST_F(ModelFileTest, ChildListedTwice) {
  // An owner-listed element under two parents gets both; a plain element is
  // linked once only (it could not be freed twice).
  HandFile f;
  // Element 0 is an owner entity and element 1 a plain TElement, and each is listed under both a
  // and b.
  f.Class("TOwnerEntity", {{"Name", 10}})
      .Class("TElement", {})
      .Element(0).Str(0, "sdileny").Children({})
      .Element(1).Children({})
      .Element(0).Str(0, "a").Children({0, 1})
      .Element(0).Str(0, "b").Children({0, 1})
      .Element(0).Str(0, "root").Children({2, 3});
  WriteBytes("hand.nem", f.Bytes());
  TLoad load;
  auto* root = Load(load, "hand.nem")->As<TEntity>();
  ASSERT_NE(root, nullptr);
  auto* a = root->GetElement(0)->As<TEntity>();
  auto* b = root->GetElement(1)->As<TEntity>();
  EXPECT_EQ(a->Count(), 2);
  // b keeps only the shared owner entity; the plain element stays with a alone.
  EXPECT_EQ(b->Count(), 1);
  EXPECT_EQ(a->GetElement(0), b->GetElement(0));
  EXPECT_EQ(a->GetElement(0)->OwnersCount(), 2);
  delete root;  // the caller's to free: nothing may be freed twice
}

TEST_F(ModelFileTest, ReferenceToAnAncestorIsWrittenAsNone) {
  auto* root = new TModelProbe();
  auto* child = new TModelProbe();
  root->SetNextElement(child);
  child->link = root;  // the root is written after its children
  Save(root);
  TLoad load;
  auto* read = Load(load)->As<TModelProbe>();
  ASSERT_NE(read, nullptr);
  // The reference is written as none, so the child's Link reads back null.
  EXPECT_EQ(read->GetElement(0)->As<TModelProbe>()->link, nullptr);
  delete root;
  delete read;
}

TEST_F(ModelFileTest, OutputIsTheRootEvenWhenItsRecordHoldsNestedElements) {
  auto* root = new TModelProbe();
  root->SetName("root");
  auto* outside = new TModelLeaf();
  root->link = outside;
  Save(root);
  TLoad load;
  // The nested copy of the outside leaf is completed inside the root's record, before the root
  // itself. Output must still be the root.
  TElement* read = Load(load);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name(), "root");
  delete root;
  delete outside;
  load.FreeLoadedElements();
}

TEST_F(ModelFileTest, ElementsNobodyHoldsAreFreedAfterReading) {
  // Two top-level records, the first held by nobody: it would be lost to the
  // caller, so the reader frees it (the leak check of the sanitizer build
  // verifies that).
  HandFile f;
  f.Class("TOwnerEntity", {{"Name", 10}})
      .Element(0).Str(0, "sirotek").Children({})
      .Element(0).Str(0, "root").Children({});
  WriteBytes("hand.nem", f.Bytes());
  TLoad load;
  TElement* root = Load(load, "hand.nem");
  EXPECT_EQ(root->Name(), "root");
  // Only the root is still counted as loaded; the orphan record was freed during the read.
  EXPECT_EQ(load.LoadedCount(), 1u);
  load.FreeLoadedElements();
}

TEST_F(ModelFileTest, BadFileNames) {
  TLoad load;
  try {
    // With no file name set, DoIt refuses the empty name before looking at the disk.
    load.DoIt();
    FAIL();
  } catch (const EBadStreamName& e) {
    EXPECT_STREQ(e.what(), "Chybné jméno souboru :  !");
  }
  load.SetFileName(Path("chybi.nem"));
  try {
    load.DoIt();
    FAIL();
  } catch (const EBadStream& e) {
    EXPECT_EQ(std::string(e.what()), "Soubor " + Path("chybi.nem") + " neexistuje!");
  }
  TLoader loader;
  loader.SetName("");
  try {
    loader.DoIt();
    FAIL();
  } catch (const EBadStreamName& e) {
    EXPECT_STREQ(e.what(), "Chybné jméno streamu :  !");
  }
  // A directory that does not exist makes the write fail with EBadStream.
  TSave save(Path("no/such/dir/x.nem"));
  EXPECT_THROW(save.DoIt(), EBadStream);
}

TEST_F(ModelFileTest, FileNameLetterCaseDoesNotMatter) {
  auto* leaf = new TModelLeaf();
  Save(leaf, "ZdrojeAdr.Nem");
  delete leaf;
  TLoad load;
  // Saved in mixed case and opened in capitals, so the lookup must ignore letter case.
  TElement* read = Load(load, "ZDROJEADR.NEM");
  EXPECT_NE(read, nullptr);
  delete read;
}

TEST_F(ModelFileTest, EveryTruncationEndsInTheReadersException) {
  auto* root = new TModelProbe();
  root->SetName("kořen");
  root->amount = 3.5;
  root->text = std::string(400, 'z');
  auto* child = new TModelLeaf();
  root->SetNextElement(child);
  auto* outside = new TOwnerEntity();
  outside->SetNextElement(new TModelLeaf());
  root->link = outside;
  std::string bytes = Save(root);
  delete root;
  delete outside;
  // Every prefix from just past the signature to one byte short of the whole file must be refused.
  // Nothing read from it may be left behind.
  for (std::size_t n = 4; n < bytes.size(); ++n) {
    TLoad load("cut.nem");
    EXPECT_THROW(load.DoItOnBytes(std::string_view(bytes).substr(0, n)), EBadStream) << n;
    EXPECT_EQ(load.Output(), nullptr);
    EXPECT_EQ(load.LoadedCount(), 0u);  // what was read is freed already
    load.FreeLoadedElements();
  }
}

TEST_F(ModelFileTest, StructuralDamage) {
  // Each case breaks a rule the reader checks: no element at all, an element of an undefined class
  // number, a property index beyond the class record, and a header string longer than the file.
  struct Case {
    std::string bytes;
    const char* what;
  } cases[] = {
      {HandFile().Bytes(), "soubor neobsahuje žádný element"},
      {HandFile().Element(3).Children({}).Bytes(), "element třídy číslo 3, která v souboru není"},
      {HandFile().Class("TOwnerEntity", {{"Name", 10}}).Element(0).Int(4, 1).Children({}).Bytes(),
       "vlastnost číslo 4, kterou třída v souboru nemá"},
      {std::string("NEM0\x06\x01", 6), "délka textu přesahuje konec souboru"},
  };
  for (const Case& c : cases) {
    TLoad load("d.nem");
    try {
      load.DoItOnBytes(c.bytes);
      ADD_FAILURE() << c.what;
    } catch (const EBadStream& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST_F(ModelFileTest, DeepNestingIsRefusedNotRecursedInto) {
  // Each level: an element whose Link holds a nested list with the next level.
  HandFile f;
  f.Class("TModelProbe", {{"Link", 7}});
  ModelOutput& out = f.Out();
  const int depth = 5000;
  // Each level opens an element of class 0 whose Link, file property 0, starts a new list holding
  // the next level. No list is ever closed, so the reader must stop on depth before it reaches the
  // end.
  for (int i = 0; i < depth; ++i) {
    out.WriteInteger(0);
    out.WriteInteger(i);
    out.WriteListBegin();
    out.WriteInteger(0);
    out.WriteInteger(-2);
    out.WriteListBegin();
  }
  TLoad load("deep.nem");
  try {
    load.DoItOnBytes(f.Bytes());
    FAIL();
  } catch (const EBadStream& e) {
    EXPECT_NE(std::string(e.what()).find("odkazy jsou vnořeny příliš hluboko"), std::string::npos);
  }
}

TEST_F(ModelFileTest, DeepChildChainIsRefused) {
  HandFile f;
  f.Class("TOwnerEntity", {});
  f.Element(0).Children({});
  // Each element's only child is the one before it, giving a chain 1499 levels deep, more than the
  // reader accepts.
  for (int i = 1; i < 1500; ++i) f.Element(0).Children({i - 1});
  TLoad load("deep.nem");
  try {
    load.DoItOnBytes(f.Bytes());
    FAIL();
  } catch (const EBadStream& e) {
    EXPECT_NE(std::string(e.what()).find("strom elementů je příliš hluboký"), std::string::npos);
  }
}

TEST_F(ModelFileTest, ProgressWhenWritingAndReadingLargeTrees) {
  DiscardPostedMessages();
  auto* root = new TOwnerEntity();
  // Twelve hundred children with long names make the file large enough for several progress steps
  // while writing and while reading.
  for (int i = 0; i < 1200; ++i) {
    auto* leaf = new TModelLeaf();
    leaf->SetName("list číslo " + std::to_string(i) + std::string(100, '.'));
    root->SetNextElement(leaf);
  }
  std::string path = Path("big.nem");
  Save(root, "big.nem");
  auto texts = PostedTexts();
  // The first message starts the progress and gives the element count both in the text and as the
  // range.
  EXPECT_EQ(texts.front(), "10 Ukládání modelu do souboru " + path + " -celkem 1200 Elementů (0 - 1200)");
  EXPECT_TRUE(Contains(texts, "13 Uloženo 500 elementů"));
  EXPECT_TRUE(Contains(texts, "13 Uloženo 1000 elementů"));
  // Reports appear at 500 and 1000 but not at 1500, which would be past the 1200 elements written.
  EXPECT_FALSE(Contains(texts, "13 Uloženo 1500 elementů"));
  // Message 12 ends the progress and carries no text.
  EXPECT_EQ(texts.back(), "12 ");
  delete root;

  TLoad load;
  TElement* read = Load(load, "big.nem");
  texts = PostedTexts();
  // The reading range is the file's size in bytes.
  std::string size = std::to_string(fs::file_size(path));
  EXPECT_EQ(texts.front(), "10 Načítání modelu ze souboru " + path + " (0 - " + size + ")");
  // The position advances by buffer fills of 4096 bytes; 102400 is the first
  // that is also a multiple of 200.
  EXPECT_TRUE(Contains(texts, "13 102400 bytů z celkových " + size)) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts.back(), "12 ");
  delete read;
}

TEST_F(ModelFileTest, StringListOfRecentSourcesReadsBack) {
  auto* list = new TStringListElement();
  list->SetEntryValue("Ovr98A", "/data/Lesy Město/98");
  list->SetEntryValue("ZDROJ", "C:\\wvg\\data\\zdroj");
  // An empty next value adds a third entry, so the list holds three.
  list->SetNextValue("");
  Save(list, "ZdrojeAdr.Nem");
  delete list;
  TLoad load;
  auto* read = Load(load, "ZdrojeAdr.Nem")->As<TStringListElement>();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Count(), 3);
  // Entry lookup ignores letter case: "ovr98a" finds "Ovr98A".
  EXPECT_EQ(read->EntryValue("ovr98a"), "/data/Lesy Město/98");
  EXPECT_EQ(read->EntryValue("ZDROJ"), "C:\\wvg\\data\\zdroj");
  delete read;
}

// Left out of Registered, so the registry does not know this class before the save.
class TModelUnregistered : public TOwnerEntity {
  LESTRA_CLASS(TModelUnregistered, TOwnerEntity)
};
LESTRA_PROPERTIES(TModelUnregistered) {}

TEST_F(ModelFileTest, WriterRegistersAClassTheRegistryLacks) {
  DiscardPostedMessages();
  ASSERT_EQ(NemorClasses().FindClass("TModelUnregistered"), nullptr);
  auto* root = new TModelUnregistered();
  root->SetName("nový");
  Save(root);
  delete root;
  // The writer posts the unknown-class message and registers the class itself, so the file reads
  // back as that class.
  EXPECT_TRUE(Contains(PostedTexts(), "8 TModelUnregistered - Unknown class !"));
  EXPECT_NE(NemorClasses().FindClass("TModelUnregistered"), nullptr);
  TLoad load;
  TElement* read = Load(load);
  EXPECT_EQ(read->ClassName(), "TModelUnregistered");
  EXPECT_EQ(read->Name(), "nový");
  delete read;
}

// ------------------------------------------------------------ TPF0 files

TEST_F(ModelFileTest, Tpf0WriteAndRead) {
  auto* root = new TNameEntity();
  root->SetName("kořen");
  auto* a = new TNameElement();
  a->SetName("a");
  auto* b = new TOwnerEntity();
  b->SetName("b");
  b->SetNextElement(new TElement());
  root->SetNextElement(a);
  root->SetNextElement(b);
  TSaver saver;
  // TSaver is named NEMOR.NEM until another name is set.
  EXPECT_EQ(saver.Name(), "NEMOR.NEM");
  saver.SetName(Path("tree.tpf"));
  saver.SetInput(root);
  saver.DoIt();
  delete root;
  // A TPF0 file starts with its signature followed by the byte WriteListBegin writes.
  EXPECT_EQ(ReadBytes(Path("tree.tpf")).substr(0, 5), std::string("TPF0\x01", 5));

  // Read through TLoad, which hands TPF0 files to TLoader.
  TLoad load;
  auto* read = Load(load, "tree.tpf")->As<TNameEntity>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name(), "kořen");
  EXPECT_EQ(read->ID(), 3);  // its index in the file
  ASSERT_EQ(read->Count(), 2);
  EXPECT_EQ(read->GetElement(0)->Name(), "a");
  auto* readB = read->GetElement(1)->As<TOwnerEntity>();
  ASSERT_NE(readB, nullptr);
  EXPECT_EQ(readB->Count(), 1);
  EXPECT_EQ(readB->GetElement(0)->ClassName(), "TElement");
  delete read;
}

TEST_F(ModelFileTest, Tpf0UnregisteredClassAndDamagedElement) {
  // Builds a TPF0 stream by hand: one complete TOwnerEntity record, kept as good, followed by a
  // record naming the unregistered class TNikdo.
  ModelOutput out;
  out.WriteRaw("TPF0");
  out.WriteListBegin();
  out.WriteString("TOwnerEntity");
  out.WriteInteger(0);
  out.WriteListBegin();
  out.WriteListEnd();
  out.WriteString("a");
  std::string good = out.Bytes();
  out.WriteString("TNikdo");
  {
    TLoader loader;
    loader.SetName("x.tpf");
    loader.ReadBytes(out.Bytes());
    // The unregistered class is shown as an error and leaves no output, even though the record
    // before it was complete.
    EXPECT_EQ(loader.Output(), nullptr);
    EXPECT_EQ(ui_.errors(), std::vector<std::string>{"Neregistrovaný element: TNikdo"});
  }
  ui_.clearCalls();
  ModelOutput damaged;
  damaged.WriteRaw(good);
  damaged.WriteString("TOwnerEntity");
  damaged.WriteInteger(1);
  damaged.WriteListBegin();
  // A string where an index is expected damages the record, and the error names the class being
  // read.
  damaged.WriteString("not an index");
  TLoader loader;
  loader.SetName("x.tpf");
  loader.ReadBytes(damaged.Bytes());
  EXPECT_EQ(loader.Output(), nullptr);
  EXPECT_EQ(ui_.errors(), std::vector<std::string>{"Chyba při čtení elementu: TOwnerEntity"});
}

TEST(ModelFileClasses, RegisteredToolsAndPositionalArgument) {
  for (const char* name : {"TSave", "TLoad", "TSaver", "TLoader"})
    EXPECT_NE(NemorClasses().FindClass(name), nullptr) << name;
  // Only the four tool classes are registered; these two other names are not found.
  EXPECT_EQ(NemorClasses().FindClass("TStreamSaver"), nullptr);
  EXPECT_EQ(NemorClasses().FindClass("TNemorLoader"), nullptr);
  TSave save;
  TLoad load;
  // Both position 0 and position 3 name FileName.
  EXPECT_EQ(save.ParamPropertyName(0), "FileName");
  EXPECT_EQ(load.ParamPropertyName(3), "FileName");
  load.SetPropertyText("FileName", "a.nem");
  EXPECT_EQ(load.FileName(), "a.nem");
  EXPECT_EQ(TLoader().Name(), "NEMOR.NEM");
}

}  // namespace
}  // namespace lestra::framework
