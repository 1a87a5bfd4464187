/*
 * Exercises the entity property table through text. Every entity table begins with twelve fixed
 * properties, and a subclass that redeclares a name keeps the ancestor's slot. Each kind reads and
 * writes its own text form, and failed writes are reported through the recording UI. References
 * travel as element identities, and cloning copies only stored properties. TAllKinds declares one
 * property per kind; the fixture fixes the separator at '.' and records UI errors. One object is
 * reused within each test, so each case sees what earlier cases left.
 */
#include "framework/property.h"

#include <gtest/gtest.h>

#include "framework/class_registry.h"
#include "framework/element.h"
#include "framework/identity.h"
#include "separator_guard.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

using testing::RecordingUi;

// Names for ordinals 0 to 2, shared by the Colour enumeration and the Mask set.
constexpr std::string_view kColours[] = {"clRed", "clGreen", "clBlue"};
const EnumInfo kColourEnum{"TColour", kColours};

// One property of every kind, plus the cases the text rules single out.
class TAllKinds : public TOwnerEntity {
  LESTRA_CLASS(TAllKinds, TOwnerEntity)
  std::int32_t number = 0;
  // readOnly has only a getter and is not stored, so writing text to it changes nothing yet still
  // returns true.
  std::int32_t readOnly = 7;
  std::uint8_t letter = 'A';
  std::int32_t colour = 0;
  std::int32_t flagOrdinal = 0;  // a Boolean whose raw ordinal the tests can see
  bool flag = false;
  std::uint32_t mask = 0;
  double amount = 0;
  std::string text;
  std::string wide = "wide";
  std::int64_t big = 0;
  // Its text form is two numbers joined by ';'.
  MethodValue handler;
  TElement* link = nullptr;
  TEntity* entityLink = nullptr;
  std::int32_t odd = 0;
  // Throws on negative input, so a failing setter can be tested: the value stays and the UI gets
  // an error.
  void SetOdd(std::int32_t v) {
    if (v < 0) throw std::invalid_argument("negative");
    odd = v;
  }
  bool IsTextStored() const { return !text.empty(); }
};

LESTRA_PROPERTIES(TAllKinds) {
  using T = TAllKinds;
  // Two arguments are getter and setter, while one gives a read-only property; lambdas compute
  // values from the object.
  c.Integer<&T::number, &T::number>("Number");
  c.Integer<&T::readOnly>("ReadOnly").Stored(false);
  c.Char<&T::letter, &T::letter>("Letter");
  c.Enumeration<&T::colour, &T::colour>("Colour", kColourEnum);
  c.Boolean<&T::flagOrdinal, &T::flagOrdinal>("FlagOrdinal");
  c.Boolean<&T::flag, &T::flag>("Flag");
  c.Set<&T::mask, &T::mask>("Mask", kColourEnum);
  c.Floating<&T::amount, &T::amount>("Amount");
  // Text counts as stored only while it is non-empty.
  c.String<&T::text, &T::text>("Text").StoredIf<&T::IsTextStored>();
  c.WideString<&T::wide, &T::wide>("Wide");
  c.Int64<&T::big, &T::big>("Big");
  c.Method<&T::handler, &T::handler>("Handler");
  c.Object<TElement, &T::link, &T::link>("Link");
  c.Object<TEntity, &T::entityLink, &T::entityLink>("EntityLink");
  c.Integer<&T::odd, &T::SetOdd>("Odd");
  c.Integer<[](T& t) { return t.number * 2; }>("Twice").Stored(false);
  // These getters throw, to show the fixed texts read in their place.
  c.Integer<[](T&) -> std::int32_t { throw std::runtime_error("x"); }>("BadOrdinal");
  c.Floating<[](T&) -> double { throw std::runtime_error("x"); }>("BadFloat");
  c.Object<TElement, [](T&) -> TElement* { throw std::runtime_error("x"); }>("BadObject");
}

// Redeclares Number (keeps its place) and adds one of its own.
class TDerivedKinds : public TAllKinds {
  LESTRA_CLASS(TDerivedKinds, TAllKinds)
  std::int32_t extra = 0;
};
LESTRA_PROPERTIES(TDerivedKinds) {
  using T = TDerivedKinds;
  c.Integer<&T::extra, &T::extra>("Extra");
  // Redeclares Number in another case. Names match regardless of case, so this getter replaces the
  // ancestor's in the same slot, reading number + 1000, and adds no slot.
  c.Integer<[](T& t) { return t.number + 1000; }>("number").Stored(false);
}

class PropertyTest : public ::testing::Test {
 protected:
  // '.' keeps float texts such as 12.5 predictable; tests needing ',' add their own guard.
  test::SeparatorGuard separator{'.'};
  RecordingUi ui;
  TAllKinds object;
};

TEST_F(PropertyTest, EntityTablesStartWithTheTwelveFixedProperties) {
  const char* expected[] = {"ID",          "Name",          "OwnersCount",     "Size",
                            "WholeSize",   "NextElement",   "ElementToFree",   "ElementToRemove",
                            "AddAllFrom",  "WholeCount",    "Count",           "LastIndex"};
  TEntity entity;
  // Indices 0 to 11 are the same on a plain TEntity and on TAllKinds, whose own properties start
  // at 12.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(PropertyNameAt(&object, i), expected[i]) << i;
    EXPECT_EQ(PropertyNameAt(&entity, i), expected[i]) << i;
  }
  EXPECT_EQ(PropertyNameAt(&object, 12), "Number");
  EXPECT_EQ(PropertyCount(&entity), 12);
  // Lookup by name ignores case and gives -1 when missing; an index past the end gives an empty
  // name.
  EXPECT_EQ(PropertyIndex(&entity, "lastindex"), 11);
  EXPECT_EQ(PropertyIndex(&object, "LASTINDEX"), 11);
  EXPECT_EQ(PropertyIndex(&object, "nothing"), -1);
  EXPECT_EQ(PropertyNameAt(&entity, 12), "");
}

TEST_F(PropertyTest, RedeclaredPropertyKeepsAncestorPosition) {
  TDerivedKinds derived;
  derived.number = 5;
  // The redeclared Number keeps its index and only Extra is appended, so the count grows by one.
  EXPECT_EQ(PropertyIndex(&derived, "Number"), PropertyIndex(&object, "Number"));
  EXPECT_EQ(PropertyNameAt(&derived, PropertyCount(&object)), "Extra");
  EXPECT_EQ(PropertyCount(&derived), PropertyCount(&object) + 1);
  // "NUMBER" reaches the derived getter: 5 + 1000 gives 1005.
  EXPECT_EQ(GetPropertyValueText(&derived, "NUMBER"), "1005");
}

struct ReadCase {
  const char* property;
  std::function<void(TAllKinds&)> set;
  const char* text;
};

TEST_F(PropertyTest, TextOfEachKind) {
  TOwnerEntity target;
  std::string targetId = std::to_string(ElementIdentity(&target));
  // Cases run in order on one object, each showing one kind's text. An ordinal with no name gives
  // "", and a set prints its bits as an unsigned decimal (0x80000005 is 2147483653). Floats use
  // the general format. Wide, Big, NextElement and unknown names give "". A null reference gives
  // "0", and a set reference gives the element's identity.
  const ReadCase cases[] = {
      {"Number", [](TAllKinds& o) { o.number = -42; }, "-42"},
      {"ReadOnly", [](TAllKinds&) {}, "7"},
      {"Letter", [](TAllKinds& o) { o.letter = 'x'; }, "x"},
      {"Colour", [](TAllKinds& o) { o.colour = 2; }, "clBlue"},
      {"Colour", [](TAllKinds& o) { o.colour = 9; }, ""},
      {"Flag", [](TAllKinds& o) { o.flag = true; }, "True"},
      {"Flag", [](TAllKinds& o) { o.flag = false; }, "False"},
      {"Mask", [](TAllKinds& o) { o.mask = 0x80000005u; }, "2147483653"},
      {"Amount", [](TAllKinds& o) { o.amount = 12.5; }, "12.5"},
      {"Amount", [](TAllKinds& o) { o.amount = 0.0001; }, "0.0001"},
      {"Amount", [](TAllKinds& o) { o.amount = 0.00001; }, "1E-5"},
      {"Text", [](TAllKinds& o) { o.text = "Žluťoučký"; }, "Žluťoučký"},
      {"Wide", [](TAllKinds&) {}, ""},
      {"Big", [](TAllKinds& o) { o.big = 5; }, ""},
      {"Handler", [](TAllKinds& o) { o.handler = {12, 34}; }, "12;34"},
      {"Link", [](TAllKinds& o) { o.link = nullptr; }, "0"},
      {"Link", [&](TAllKinds& o) { o.link = &target; }, targetId.c_str()},
      {"Twice", [](TAllKinds& o) { o.number = 4; }, "8"},
      {"NextElement", [](TAllKinds&) {}, ""},
      {"Missing", [](TAllKinds&) {}, ""},
      {"", [](TAllKinds&) {}, ""},
  };
  for (const auto& c : cases) {
    c.set(object);
    EXPECT_EQ(GetPropertyValueText(&object, c.property), c.text) << c.property;
  }
  // A null object also gives "".
  EXPECT_EQ(GetPropertyValueText(nullptr, "Name"), "");
  // target dies at the end of this test while the fixture's object outlives it, so the link is
  // cleared first.
  object.link = nullptr;
}

TEST_F(PropertyTest, FailingGettersGiveFixedTexts) {
  // Throwing getters give "Err Ord Value" for ordinals, "Err Value" for floats, and "" or nullptr
  // for objects.
  EXPECT_EQ(GetPropertyValueText(&object, "BadOrdinal"), "Err Ord Value");
  EXPECT_EQ(GetPropertyValueText(&object, "BadFloat"), "Err Value");
  EXPECT_EQ(GetPropertyValueText(&object, "BadObject"), "");
  EXPECT_EQ(GetElementProperty(&object, "BadObject"), nullptr);
}

TEST_F(PropertyTest, FloatTextFollowsTheUserSeparator) {
  object.amount = 12.5;
  // This guard is built after the fixture's, so ',' applies for the rest of the test.
  test::SeparatorGuard czech(',');
  EXPECT_EQ(GetPropertyValueText(&object, "Amount"), "12,5");
  object.amount = 0.0001;
  EXPECT_EQ(GetPropertyValueText(&object, "Amount"), "0,0001");
}

struct WriteCase {
  const char* property;
  const char* text;
  std::function<bool(const TAllKinds&)> check;
};

TEST_F(PropertyTest, AssignmentFromText) {
  // Every write is tried under both separators; "12.5" and "12,5" read alike under either.
  for (char separator : {'.', ','}) {
    test::SeparatorGuard guard(separator);
    // Invalid integer or float text writes 0 rather than keeping the old value: "12x" sets 0 after
    // "$ff" made it 255. An unknown colour name writes -1. Letter, Wide, Big and ReadOnly keep
    // their values, yet every case returns true.
    const WriteCase cases[] = {
        {"Number", " -17", [](const TAllKinds& o) { return o.number == -17; }},
        {"Number", "$ff", [](const TAllKinds& o) { return o.number == 255; }},
        {"Number", "12x", [](const TAllKinds& o) { return o.number == 0; }},
        {"Colour", "CLGREEN", [](const TAllKinds& o) { return o.colour == 1; }},
        {"Colour", "2", [](const TAllKinds& o) { return o.colour == 2; }},
        {"Colour", "clPink", [](const TAllKinds& o) { return o.colour == -1; }},
        {"FlagOrdinal", "ANO", [](const TAllKinds& o) { return o.flagOrdinal == -1; }},
        {"FlagOrdinal", "true", [](const TAllKinds& o) { return o.flagOrdinal == 1; }},
        {"Flag", "1", [](const TAllKinds& o) { return o.flag; }},
        {"Flag", "False", [](const TAllKinds& o) { return !o.flag; }},
        {"Flag", "TRUE", [](const TAllKinds& o) { return o.flag; }},
        {"Mask", "6", [](const TAllKinds& o) { return o.mask == 6; }},
        {"Amount", "12.5", [](const TAllKinds& o) { return o.amount == 12.5; }},
        {"Amount", "12,5", [](const TAllKinds& o) { return o.amount == 12.5; }},
        {"Amount", "abc", [](const TAllKinds& o) { return o.amount == 0; }},
        {"Amount", "", [](const TAllKinds& o) { return o.amount == 0; }},
        {"Text", "a b", [](const TAllKinds& o) { return o.text == "a b"; }},
        {"Letter", "z", [](const TAllKinds& o) { return o.letter == 'A'; }},
        {"Wide", "x", [](const TAllKinds& o) { return o.wide == "wide"; }},
        {"Big", "9", [](const TAllKinds& o) { return o.big == 0; }},
        {"Handler", "5;6", [](const TAllKinds& o) { return o.handler == MethodValue{5, 6}; }},
        {"ReadOnly", "99", [](const TAllKinds& o) { return o.readOnly == 7; }},
    };
    for (const auto& c : cases) {
      // Letter is reset to 'A' before every case, so the Letter check shows that the write left it
      // unchanged.
      object.letter = 'A';
      EXPECT_TRUE(SetPropertyValueText(&object, c.property, c.text)) << c.property;
      EXPECT_TRUE(c.check(object)) << c.property << " <- " << c.text << " sep " << separator;
    }
  }
  // false comes only from an unknown property or a null object, and none of these writes is
  // reported as a UI error.
  EXPECT_FALSE(SetPropertyValueText(&object, "Missing", "1"));
  EXPECT_FALSE(SetPropertyValueText(nullptr, "Number", "1"));
  EXPECT_TRUE(ui.errors().empty());
}

TEST_F(PropertyTest, FailedAssignmentIsReportedAndKeepsTheValue) {
  // The setter throws for -5, so odd keeps 3, yet the call returns true and the error goes to the
  // UI.
  object.odd = 3;
  EXPECT_TRUE(SetPropertyValueText(&object, "Odd", "-5"));
  EXPECT_EQ(object.odd, 3);
  object.mask = 1;
  // "[clRed]" is not accepted as set text, so mask keeps 1 and a second error is recorded.
  EXPECT_TRUE(SetPropertyValueText(&object, "Mask", "[clRed]"));
  EXPECT_EQ(object.mask, 1u);
  ASSERT_EQ(ui.errors().size(), 2u);
  EXPECT_EQ(ui.errors()[0], "Error filling property Odd by string -5");
  EXPECT_EQ(ui.errors()[1], "Error filling property Mask by string [clRed]");
}

TEST_F(PropertyTest, IdentityOfDestroyedElementGivesEmptyReference) {
  // The reference's text is the target's identity, and writing that text back finds the same
  // element.
  auto* target = new TOwnerEntity();
  ASSERT_TRUE(SetObjectProperty(&object, "Link", target));
  std::string id = GetPropertyValueText(&object, "Link");
  object.link = nullptr;
  EXPECT_TRUE(SetPropertyValueText(&object, "Link", id));
  EXPECT_EQ(object.link, target);
  // Once the target is deleted, its old identity no longer resolves. Neither do "0", "abc" or
  // 999999999. Before each write, link is pointed at object, so the reset to null is visible.
  delete target;
  object.link = nullptr;
  for (std::string text : {id, std::string("0"), std::string("abc"), std::string("999999999")}) {
    object.link = &object;
    SetPropertyValueText(&object, "Link", text);
    EXPECT_EQ(object.link, nullptr) << text;
  }
  // GetElementProperty gives nullptr for a null link and for a non-object property.
  // SetObjectProperty refuses Number but accepts nullptr for NextElement.
  EXPECT_EQ(GetElementProperty(&object, "Link"), nullptr);
  EXPECT_EQ(GetElementProperty(&object, "Number"), nullptr);
  EXPECT_FALSE(SetObjectProperty(&object, "Number", &object));
  EXPECT_TRUE(SetObjectProperty(&object, "NextElement", nullptr));
}

TEST_F(PropertyTest, IndexFormsMatchNameForms) {
  object.number = 31;
  // The index from a name lookup reads and writes the same slot as the name; an out-of-range index
  // gives "" or false.
  int index = PropertyIndex(&object, "number");
  EXPECT_EQ(GetPropertyValueTextAt(&object, index), "31");
  EXPECT_TRUE(SetPropertyValueTextAt(&object, index, "32"));
  EXPECT_EQ(object.number, 32);
  EXPECT_EQ(GetPropertyValueTextAt(&object, 999), "");
  EXPECT_FALSE(SetPropertyValueTextAt(&object, -1, "1"));
}

TEST_F(PropertyTest, CloneCopiesStoredValuesButNotChildren) {
  object.SetName("orig");
  object.SetID(77);
  object.number = 5;
  object.amount = 2.25;
  object.text = "t";
  object.wide = "w2";
  object.big = 1LL << 40;
  object.handler = {1, 2};
  object.flag = true;
  TOwnerEntity target;
  object.link = &target;
  // The added child shows that children are not cloned.
  object.SetNextElement(new TOwnerEntity());
  // The clone has the same class, so As<TAllKinds> succeeds. It copies stored properties: name,
  // fields and the link pointer itself. ID is not stored and comes out as -1, and children are not
  // copied.
  std::unique_ptr<TElement> copy(CloneByProperties(&object));
  auto* c = copy->As<TAllKinds>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Name(), "orig");
  EXPECT_EQ(c->ID(), -1) << "ID is not stored";
  EXPECT_EQ(c->number, 5);
  EXPECT_EQ(c->amount, 2.25);
  EXPECT_EQ(c->text, "t");
  EXPECT_EQ(c->wide, "w2");
  EXPECT_EQ(c->big, 1LL << 40);
  EXPECT_EQ(c->handler, (MethodValue{1, 2}));
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->link, &target);
  EXPECT_EQ(c->Count(), 0);
  // Both links point at target, which is destroyed at the end of the test, so both are cleared.
  object.link = nullptr;
  c->link = nullptr;

  // With text and name empty, neither is stored, so the second clone's name is not marked as
  // stored.
  object.text.clear();
  object.SetName("");
  std::unique_ptr<TElement> second(CloneByProperties(&object));
  EXPECT_FALSE(second->As<TAllKinds>()->IsNameStored());
}

TEST_F(PropertyTest, ObjectPropertyIgnoresElementOfAnotherClass) {
  TNameElement leaf;
  TNameEntity entity;
  // EntityLink only takes a TEntity. An element of another class is ignored, though the call
  // returns true, and writing its identity as text is ignored too.
  EXPECT_TRUE(SetObjectProperty(&object, "EntityLink", &entity));
  EXPECT_EQ(object.entityLink, &entity);
  EXPECT_TRUE(SetObjectProperty(&object, "EntityLink", &leaf));
  EXPECT_EQ(object.entityLink, &entity) << "a TNameElement is no TEntity";
  SetPropertyValueText(&object, "EntityLink", std::to_string(ElementIdentity(&leaf)));
  EXPECT_EQ(object.entityLink, &entity);
  object.entityLink = nullptr;
}

}  // namespace
}  // namespace lestra::framework
