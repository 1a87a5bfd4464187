/*
 * Tests the grouper tool, which files each input element into a tree of groups under its output,
 * with one level per property list in the criterion and each group named by the values of the
 * listed properties. TParcel supplies the properties to group by, and TParcelGroup is a group
 * class with one property that assignments fill and one that always throws. The fixture's File
 * links a parcel to source, sets it as the input and runs DoIt, so each filed parcel ends up held
 * by both source and its innermost group.
 */
#include "framework/groupper.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/class_registry.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

class TParcel : public TOwnerEntity {
  LESTRA_CLASS(TParcel, TOwnerEntity)
  std::string maj, druh, ku, val;
};
LESTRA_PROPERTIES(TParcel) {
  c.String<&TParcel::maj, &TParcel::maj>("MAJ_KOD");
  c.String<&TParcel::druh, &TParcel::druh>("MAJ_DRUH");
  c.String<&TParcel::ku, &TParcel::ku>("KU_KOD");
  c.String<&TParcel::val, &TParcel::val>("VAL");
}

// A group class with a property to assign and one that always refuses.
class TParcelGroup : public TOwnerEntity {
  LESTRA_CLASS(TParcelGroup, TOwnerEntity)
  std::string label;
  // Setter for BROKEN: throws on every value, so any assignment to it fails.
  static void Refuse(TParcelGroup&, const std::string&) { throw std::runtime_error("no"); }
};
LESTRA_PROPERTIES(TParcelGroup) {
  c.String<&TParcelGroup::label, &TParcelGroup::label>("LABEL");
  c.String<&TParcelGroup::label, &TParcelGroup::Refuse>("BROKEN");
}

TParcel* Parcel(std::string name, std::string maj, std::string druh, std::string ku) {
  auto* p = new TParcel();
  p->SetName(name);
  p->maj = std::move(maj);
  p->druh = std::move(druh);
  p->ku = std::move(ku);
  return p;
}

// Builds a property list from the names in order; the caller hands it to whatever links it.
TPropertyList* List(std::vector<std::string> names) {
  auto* list = new TPropertyList();
  for (const auto& n : names) list->SetNextName(n);
  return list;
}

std::vector<std::string> Names(TElement* e) {
  std::vector<std::string> names;
  if (auto* entity = e ? e->As<TEntity>() : nullptr)
    for (TElement* child : entity->Elements()) names.push_back(child->Name());
  return names;
}

// Follows child names down from root using case-insensitive lookup; a missing step or a non-entity
// gives null.
TElement* At(TElement* root, std::vector<std::string> path) {
  for (const auto& step : path) {
    auto* entity = root ? root->As<TEntity>() : nullptr;
    root = entity ? entity->FindElementByName(step) : nullptr;
  }
  return root;
}

class GroupperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered once per process, so the class can be named by text in OwnerClass and
    // OwnerClassName.
    if (NemorClasses().FindClass("TParcelGroup") == nullptr)
      RegisterNemorClass(TParcelGroup::StaticClass());
  }
  // The session's owner grouping: owner code, owner kind, cadastre.
  void UseSessionCriterion() {
    auto* criterion = new TOwnerEntity();
    criterion->SetNextElement(List({"MAJ_KOD"}));
    criterion->SetNextElement(List({"MAJ_DRUH"}));
    criterion->SetNextElement(List({"KU_KOD"}));
    groupper.SetCriterion(criterion);
  }
  void File(TParcel* parcel) {
    source.SetNextElement(parcel);
    groupper.SetInput(parcel);
    groupper.DoIt();
  }
  testing::RecordingUi ui;
  TOwnerEntity source;  // declared first: destroyed after the groups
  TOwnerEntity output;
  // Declared last, so it is destroyed first among these members.
  TGroupper groupper;
};

TEST_F(GroupperTest, OneLevelOfGroupsPerPropertyList) {
  UseSessionCriterion();
  groupper.SetOutput(&output);
  File(Parcel("p1", "1", "A", "100"));
  File(Parcel("p2", "1", "B", "100"));
  File(Parcel("p3", "1", "A", "100"));
  File(Parcel("p4", "2", "A", "200"));
  File(Parcel("p5", "", "A", "200"));
  // p5's empty owner code is filed under ___.
  EXPECT_EQ(Names(&output), (std::vector<std::string>{"1", "2", "___"}));
  EXPECT_EQ(Names(At(&output, {"1"})), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(At(&output, {"1", "A", "100"})), (std::vector<std::string>{"p1", "p3"}));
  EXPECT_EQ(Names(At(&output, {"___", "A", "200"})), std::vector<std::string>{"p5"});
  EXPECT_TRUE(At(&output, {"1"})->Is<TNameEntity>());
  // Groups are TNameEntity when no owner class is set.
  EXPECT_EQ(groupper.OwnerClass(), "TNameEntity");
  // Its two owners are source and its innermost group.
  EXPECT_EQ(source.GetElement(0)->OwnersCount(), 2) << "filed, still held by its source";
}

TEST_F(GroupperTest, PropertyListAsCriterionAndSignToggling) {
  // A leading minus negates the value in the key: 5 becomes -5, -5 becomes 5, and an empty value
  // becomes a lone minus, joined to MAJ_KOD by /.
  auto* list = List({"-VAL"});
  list->SetDelimiter("/");
  list->SetNextName("MAJ_KOD");
  groupper.SetCriterion(list);
  groupper.SetOutput(&output);
  struct Case { const char* val; const char* group; };
  for (Case c : {Case{"5", "-5/x"}, Case{"-5", "5/x"}, Case{"", "-/x"}}) {
    TParcel* p = Parcel(c.val, "x", "", "");
    p->val = c.val;
    File(p);
    EXPECT_NE(output.FindElementByName(c.group), nullptr) << c.val;
  }
}

TEST_F(GroupperTest, EmptyKeyIsThreeUnderscores) {
  groupper.SetCriterion(List({"KU_KOD"}));
  groupper.SetOutput(&output);
  File(Parcel("p", "1", "A", ""));
  EXPECT_EQ(Names(&output), std::vector<std::string>{"___"});
}

TEST_F(GroupperTest, WithoutOutputANewEntityBecomesTheOutput) {
  groupper.SetCriterion(List({"MAJ_KOD"}));
  File(Parcel("p", "7", "", ""));
  // With no output set, DoIt makes a TOwnerEntity that the tool does not hold, so the test takes
  // it and destroys it.
  std::unique_ptr<TElement> made(groupper.Output());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Is<TOwnerEntity>());
  EXPECT_EQ(made->OwnersCount(), 0) << "not held by the tool";
  EXPECT_EQ(Names(At(made.get(), {"7"})), std::vector<std::string>{"p"});
}

TEST_F(GroupperTest, NothingWithoutInputOrCriterion) {
  groupper.SetOutput(&output);
  // Nothing is filed without a criterion, and without an input DoIt does nothing at all.
  File(Parcel("p", "1", "", ""));
  EXPECT_EQ(output.Count(), 0);
  groupper.SetCriterion(List({"MAJ_KOD"}));
  groupper.SetInput(nullptr);
  groupper.DoIt();
  EXPECT_EQ(output.Count(), 0);
}

TEST_F(GroupperTest, AssignmentsFillTheGroupAndFailuresAreIgnored) {
  // OwnerClass accepts a registered class name; an unknown name, as at the end of this test,
  // leaves it empty.
  groupper.SetPropertyText("OwnerClass", "TParcelGroup");
  EXPECT_EQ(groupper.GetPropertyText("OwnerClass"), "TParcelGroup");
  groupper.SetCriterion(List({"MAJ_KOD"}));
  // Each NAME=PROPERTY entry is stored even when it cannot be applied, while text without = is
  // dropped, so three of the four are kept.
  groupper.SetPropertyText("NextAssigment", "BROKEN=KU_KOD");
  groupper.SetPropertyText("NextAssigment", "MISSING=KU_KOD");
  groupper.SetPropertyText("NextAssigment", "LABEL=KU_KOD");
  groupper.SetPropertyText("NextAssigment", "no equals sign");
  EXPECT_EQ(groupper.Assignments()->Count(), 3);
  groupper.SetOutput(&output);
  File(Parcel("p", "1", "", "615"));
  auto* group = At(&output, {"1"})->As<TParcelGroup>();
  ASSERT_NE(group, nullptr);
  // LABEL is filled from the parcel's KU_KOD, 615.
  EXPECT_EQ(group->label, "615");
  EXPECT_EQ(Names(group), std::vector<std::string>{"p"}) << "filed after a failed assignment";
  // The property layer tells the user about the refused value; grouping goes on.
  EXPECT_EQ(ui.errors(), std::vector<std::string>{"Error filling property BROKEN by string 615"});

  groupper.SetPropertyText("OwnerClass", "TNoSuchClass");
  EXPECT_EQ(groupper.OwnerClass(), "");
}

TEST_F(GroupperTest, DoItEmptyMakesGroupsWithoutFilingTheInput) {
  groupper.SetCriterion(List({"MAJ_KOD"}));
  // DoItEmpty creates the groups but does not link the input into them.
  groupper.SetPropertyText("DoItEmpty", "True");
  groupper.SetOutput(&output);
  File(Parcel("p", "1", "", ""));
  EXPECT_EQ(Names(&output), std::vector<std::string>{"1"});
  EXPECT_EQ(Names(At(&output, {"1"})), std::vector<std::string>{});
}

TEST_F(GroupperTest, PropsAndClassMakesGroupsOfItsClassWithASocket) {
  auto* list = new TPropsAndClass();
  list->SetNextName("MAJ_KOD");
  // Groups are made of the named class, and each holds one socket child of the socket class, into
  // which the parcels are filed.
  list->SetPropertyText("OwnerClassName", "TParcelGroup");
  list->SetPropertyText("SocketName", "leaf");
  list->SetPropertyText("SocketClassName", "TOwnerEntity");
  groupper.SetCriterion(list);
  groupper.SetOutput(&output);
  File(Parcel("p1", "1", "", ""));
  File(Parcel("p2", "1", "", ""));
  ASSERT_EQ(Names(&output), std::vector<std::string>{"1"});
  EXPECT_TRUE(output.GetElement(0)->Is<TParcelGroup>());
  EXPECT_EQ(Names(At(&output, {"1"})), std::vector<std::string>{"leaf"});
  EXPECT_EQ(Names(At(&output, {"1", "leaf"})), (std::vector<std::string>{"p1", "p2"}));

  // A group with the key but without the socket gets a second group beside it.
  static_cast<TEntity*>(At(&output, {"1"}))->FreeAll();
  // Group 1 still exists but has lost its socket, so a new group with the same key is made beside
  // it.
  File(Parcel("p3", "1", "", ""));
  EXPECT_EQ(Names(&output), (std::vector<std::string>{"1", "1"}));
}

TEST_F(GroupperTest, ReplacingTheCriterionFreesThePreviousOne) {
  auto* first = List({"MAJ_KOD"});
  ElementRef firstRef(first);
  // Setting the same list first by identity text and then by pointer keeps it; replacing it with
  // another list frees it, which firstRef sees as null.
  groupper.SetPropertyText("Criterion", std::to_string(ElementIdentity(first)));
  groupper.SetCriterion(first);
  EXPECT_EQ(groupper.Criterion(), first);
  groupper.SetCriterion(List({"KU_KOD"}));
  EXPECT_EQ(firstRef.get(), nullptr);
}

}  // namespace
}  // namespace lestra::framework
