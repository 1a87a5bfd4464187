/*
 * Tests a property bag whose named properties live as child value elements, and tests the entity
 * persistence format through a recording stream. TTestBag supplies TTestValue as the class for
 * every value kind, so setting a text, integer or boolean property creates one child or reuses it,
 * and reads convert through that child's As... properties. Recorder acts as writer, reader and
 * element table at once: writing appends tagged items, and reading replays the same vector from
 * index next, resolving written IDs through table.
 */
#include "framework/dynamic_properties.h"

#include <gtest/gtest.h>

#include "framework/class_registry.h"
#include "framework/persistence.h"

namespace lestra::framework {
namespace {

// Stand-ins for the value elements: one text value read and written through
// the As... properties, as the real ones publish them.
class TTestValue : public TOwnerElement {
  LESTRA_CLASS(TTestValue, TOwnerElement)
  std::string value;
  // std::atoi yields 0 for text that does not start with a number, so an integer read of a
  // non-numeric value gives 0.
  std::int32_t AsInteger() const { return std::atoi(value.c_str()); }
  void SetAsInteger(std::int32_t v) { value = std::to_string(v); }
  // Only the exact lowercase text "true" reads as true; "True" or "1" read as false.
  bool AsBoolean() const { return value == "true"; }
  void SetAsBoolean(bool v) { value = v ? "true" : "false"; }
};
LESTRA_PROPERTIES(TTestValue) {
  // The field serves as both getter and setter, so AsString reads and writes value directly.
  c.String<&TTestValue::value, &TTestValue::value>("AsString");
  c.Integer<&TTestValue::AsInteger, &TTestValue::SetAsInteger>("AsInteger");
  c.Boolean<&TTestValue::AsBoolean, &TTestValue::SetAsBoolean>("AsBoolean");
}

class TTestBag : public TDynamicProperties {
  LESTRA_CLASS(TTestBag, TDynamicProperties)
 protected:
  // Every kind maps to the same class, so all properties become TTestValue children that store
  // text; that is why DIL, set as the integer 7, reads back as the text "7".
  const ClassInfo* ValueClass(ValueKind) override { return &TTestValue::StaticClass(); }
};
LESTRA_PROPERTIES(TTestBag) {}

TEST(DynamicProperties, ChildrenAreTheProperties) {
  TTestBag bag;
  // Reads of a missing property give empty text, 0 and false and add no child, since the count
  // after three sets below is exactly 3.
  EXPECT_FALSE(bag.HasProperty("ODD"));
  EXPECT_EQ(bag.GetPropertyText("ODD"), "");
  EXPECT_EQ(bag.GetPropertyInteger("ODD"), 0);
  EXPECT_FALSE(bag.GetPropertyBoolean("ODD"));
  bag.SetPropertyText("ODD", "12");
  bag.SetPropertyInteger("DIL", 7);
  bag.SetPropertyBoolean("Hotovo", true);
  EXPECT_EQ(bag.Count(), 3);
  // Names match regardless of case: ODD is found as odd, and Hotovo as HOTOVO.
  EXPECT_TRUE(bag.HasProperty("odd"));
  EXPECT_EQ(bag.GetPropertyInteger("odd"), 12);
  EXPECT_EQ(bag.GetPropertyText("DIL"), "7");
  EXPECT_TRUE(bag.GetPropertyBoolean("HOTOVO"));
  bag.SetPropertyText("ODD", "13");
  EXPECT_EQ(bag.Count(), 3) << "an existing child is reused";
  EXPECT_EQ(bag.GetPropertyText("ODD"), "13");
}

TEST(DynamicProperties, NothingAddedWithoutValueClasses) {
  TDynamicProperties bag;  // until value elements are registered
  bag.SetPropertyText("X", "1");
  // Whether a child appears depends on whether a class named TStringElement is registered in this
  // binary, so the expected count follows the registry.
  bool registered = NemorClasses().FindClass("TStringElement") != nullptr;
  EXPECT_EQ(bag.Count(), registered ? 1 : 0);
}

// ------------------------------------------------------------ persistence

struct Recorder : ElementWriter, ElementReader, ElementTable {
  // Each written value is tagged by kind, s: for strings and i: for integers, with [ and ] as list
  // bounds; reads strip the two-character tag.
  std::vector<std::string> items;
  std::size_t next = 0;
  std::vector<TElement*> table;
  void WriteString(std::string_view v) override { items.push_back("s:" + std::string(v)); }
  void WriteInteger(std::int32_t v) override { items.push_back("i:" + std::to_string(v)); }
  void WriteListBegin() override { items.push_back("["); }
  void WriteListEnd() override { items.push_back("]"); }
  std::string ReadString() override { return items[next++].substr(2); }
  std::int32_t ReadInteger() override { return std::stoi(items[next++].substr(2)); }
  void ReadListBegin() override { ++next; }
  // Looks at the next item without consuming it, so ReadListEnd must advance past the closing
  // bracket.
  bool EndOfList() override { return items[next] == "]"; }
  void ReadListEnd() override { ++next; }
  // at throws for an index outside the table, so every ID read back needs an entry.
  TElement* ElementAt(std::int32_t index) override { return table.at(index); }
};

TEST(Persistence, EntityWritesClassIdChildrenAndName) {
  TOwnerEntity parent;
  parent.SetName("P");
  parent.SetID(0);
  auto* a = new TOwnerEntity();
  a->SetID(1);
  auto* b = new TNameElement();
  b->SetID(2);
  parent.SetNextElement(a);
  parent.SetNextElement(b);
  Recorder r;
  parent.WriteData(r);
  // The order is class name, own ID, the children's IDs inside list brackets, then the name.
  EXPECT_EQ(r.items, (std::vector<std::string>{"s:TOwnerEntity", "i:0", "[", "i:1", "i:2", "]", "s:P"}));

  TOwnerEntity copy;
  auto* c = new TOwnerEntity();
  auto* d = new TNameElement();
  // Each table index equals an ID written above: 0 resolves to copy, 1 to c and 2 to d.
  r.table = {&copy, c, d};
  r.next = 1;  // the reader consumes the class name before constructing
  copy.ReadData(r, r);
  EXPECT_EQ(copy.ID(), 0);
  EXPECT_EQ(copy.Name(), "P");
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetElement(0), c);
  // Reading restores both the child link and c's owner entry for copy.
  EXPECT_EQ(c->OwnersCount(), 1);
  EXPECT_EQ(copy.GetElement(1), d);
}

}  // namespace
}  // namespace lestra::framework
