/*
 * Tests TNemorClasses, a registry that keeps one record per registered class, sorted by name
 * without regard to case. Each record keeps its registration number as its ID. The bisection
 * search, the per-property records shown when ShowProperties is on, TNemorInstance's stored
 * predicates, the global registry, creation by class name with or without a leading T, and Is/As
 * checks along the ancestor chain are each tested. The local classes give a known hierarchy: TA
 * under TB under TOwnerEntity, with TC unrelated to both.
 */
#include "framework/class_registry.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

using testing::RecordingUi;

class TB : public TOwnerEntity {
  LESTRA_CLASS(TB, TOwnerEntity)
};
LESTRA_PROPERTIES(TB) {}
class TA : public TB {
  LESTRA_CLASS(TA, TB)
  std::int32_t value = 0;
};
LESTRA_PROPERTIES(TA) { c.Integer<&TA::value, &TA::value>("Value"); }
class TC : public TOwnerEntity {
  LESTRA_CLASS(TC, TOwnerEntity)
};
LESTRA_PROPERTIES(TC) {}
class TDrevinaTest : public TOwnerEntity {
  LESTRA_CLASS(TDrevinaTest, TOwnerEntity)
};
LESTRA_PROPERTIES(TDrevinaTest) {}

std::vector<std::string> Names(const TNemorClasses& r) {
  std::vector<std::string> names;
  for (TElement* e : r.Elements()) names.push_back(e->Name());
  return names;
}

// IDs follow registration order while positions follow names: TB, added first, gets ID 0 yet sits
// at index 1 behind TA. Actual is the record added last.
TEST(Registry, SortedInsertKeepsRegistrationNumbers) {
  TNemorClasses r;
  r.AddClass(TB::StaticClass());
  r.AddClass(TA::StaticClass());
  r.AddClass(TC::StaticClass());
  EXPECT_EQ(Names(r), (std::vector<std::string>{"TA", "TB", "TC"}));
  EXPECT_EQ(r.GetElement(0)->ID(), 1);
  EXPECT_EQ(r.GetElement(1)->ID(), 0);
  EXPECT_EQ(r.GetElement(2)->ID(), 2);
  EXPECT_EQ(r.Actual()->Name(), "TC");
}

// Insert is the index just after any equal names, or -1 when that is past the end. TA goes at 0,
// before TB. TBB goes at 1, since B sorts before C. The found name tb gives 1, and a name sorting
// after TDrevinaTest gives -1. An empty registry gives -1 for both.
TEST(Registry, SearchByNameFollowsTheBisectionRule) {
  TNemorClasses r;
  int found, insert;
  r.SearchByName("TX", found, insert);
  EXPECT_EQ(found, -1);
  EXPECT_EQ(insert, -1);
  for (const ClassInfo* c : {&TB::StaticClass(), &TC::StaticClass(), &TDrevinaTest::StaticClass()})
    r.AddClass(*c);  // TB, TC, TDrevinaTest
  struct Case {
    const char* name;
    int found, insert;
  } cases[] = {{"TZ", -1, -1}, {"tdrevinatest", 2, -1}, {"TA", -1, 0}, {"tb", 0, 1},
               {"TBB", -1, 1}, {"TC", 1, 2}};
  for (const auto& c : cases) {
    r.SearchByName(c.name, found, insert);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(insert, c.insert) << c.name;
  }
  // An equal name goes after the existing record.
  r.AddClass(TB::StaticClass());
  EXPECT_EQ(Names(r), (std::vector<std::string>{"TB", "TB", "TC", "TDrevinaTest"}));
  EXPECT_EQ(r.GetElement(1)->ID(), 3);
}

// TA's own Value property comes last, at index 12, after the twelve entries inherited from its
// ancestors. Lookup by property name ignores case.
TEST(Registry, RecordsShowTheirProperties) {
  TNemorClasses r;
  r.SetShowProperties(true);
  TNemorClass* record = r.AddClass(TA::StaticClass());
  EXPECT_EQ(record->PropCount(), 13);
  ASSERT_EQ(record->Count(), 13);
  EXPECT_EQ(record->GetElement(12)->Name(), "Value");
  EXPECT_EQ(record->GetElement(12)->GetPropertyText("TypeKind"), "tkInteger");
  EXPECT_EQ(record->GetPropertyText("AncestorClassName"), "TB");
  EXPECT_EQ(record->GetPropertyText("ElementClassName"), "TA");
  EXPECT_EQ(record->PropertyIndexByName("VALUE"), 12);
  EXPECT_FALSE(record->IsPropertyStored(0)) << "ID";
  EXPECT_TRUE(record->LacksAccessor(2)) << "OwnersCount is read-only";
  EXPECT_FALSE(record->LacksAccessor(12));
  EXPECT_EQ(record->PropertyClassAt(5), &TElement::StaticClass()) << "NextElement";
}

// Property 1 counts as stored only once the bound object has a non-empty name. An instance with no
// object bound reports false.
TEST(Registry, InstanceEvaluatesStoredPredicates) {
  TOwnerEntity object;
  TNemorInstance instance;
  instance.BindObject(&object);
  EXPECT_FALSE(instance.IsPropertyStored(1)) << "no name stored";
  object.SetName("x");
  EXPECT_TRUE(instance.IsPropertyStored(1));
  TNemorInstance unbound;
  EXPECT_FALSE(unbound.IsPropertyStored(1));
}

// FindClass returns null for a class it cannot create, while GetClass throws EClassNotFound with
// the requested name in its message.
TEST(Registry, GlobalRegistryFindsFrameworkClassesIgnoringCase) {
  TNemorClasses& r = NemorClasses();
  EXPECT_EQ(r.FindClass("townerentity"), &TOwnerEntity::StaticClass());
  EXPECT_EQ(r.FindClass("TQuickEntity"), nullptr) << "not creatable by name";
  EXPECT_EQ(&r.GetClass("TENTITY"), &TEntity::StaticClass());
  try {
    r.GetClass("TNothing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Nemor nenašel třídu TNothing");
  }
}

// A name without the leading T gets one prepended, so "Nic" is looked up as TNic. It fails,
// returns null, and reports exactly one error naming TNic.
TEST(Registry, CreateElementByClassNameWithAndWithoutT) {
  RecordingUi ui;
  RegisterNemorClass(TDrevinaTest::StaticClass());
  EXPECT_EQ(NemorClasses().FindClass("tdrevinatest"), &TDrevinaTest::StaticClass());
  std::unique_ptr<TElement> a(CreateElementByClassName("tdrevinatest"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Is<TDrevinaTest>());
  std::unique_ptr<TElement> b(CreateElementByClassName("DrevinaTest"));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Is<TDrevinaTest>());
  EXPECT_EQ(CreateElementByClassName("Nic"), nullptr);
  ASSERT_EQ(ui.errors().size(), 1u);
  EXPECT_EQ(ui.errors()[0], "Neregistrovaný element: TNic");
}

// As returns null for an unrelated class instead of failing.
TEST(Registry, ClassTestCoversDescendants) {
  TA a;
  EXPECT_TRUE(a.Is<TB>());
  EXPECT_TRUE(a.Is<TOwnerEntity>());
  EXPECT_FALSE(a.Is<TC>());
  EXPECT_EQ(a.As<TC>(), nullptr);
  EXPECT_EQ(a.ClassName(), "TA");
}

}  // namespace
}  // namespace lestra::framework
