/*
 * Tests the element graph, in which entities hold ordered child links and owner-tracking children
 * record each container that links them, once per link. Freeing, removal and destruction keep the
 * two sides matched, so a child shared by several containers is destroyed only when the last one
 * lets go, and a destroyed child disappears from every list. TCounted and TCountedLeaf count live
 * instances, so each test can check exactly what was destroyed, and RecordingUi captures the
 * errors reported to the user. Later tests cover names, envelopes, aliases, property text
 * conversions, failure reporting, and posted or sent messages.
 */
#include "framework/element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "framework/class_registry.h"
#include "framework/identity.h"
#include "framework/message.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

using testing::RecordingUi;

// Counts live instances so tests can see what was destroyed.
class TCounted : public TOwnerEntity {
  LESTRA_CLASS(TCounted, TOwnerEntity)
  TCounted() { ++live; }
  ~TCounted() override { --live; }
  // Shared by all instances and reset in SetUp, so each test counts from zero whatever earlier
  // tests left alive.
  static inline int live = 0;
};
LESTRA_PROPERTIES(TCounted) {}

class TCountedLeaf : public TOwnerElement {
  LESTRA_CLASS(TCountedLeaf, TOwnerElement)
  TCountedLeaf() { ++live; }
  ~TCountedLeaf() override { --live; }
  static inline int live = 0;
};
LESTRA_PROPERTIES(TCountedLeaf) {}

// A class nothing in these graphs belongs to.
class TWorldlessMarker : public TOwnerEntity {
  // Used only as a class to search for; no instance is ever created, so FindUpByClass for it must
  // come back empty.
  LESTRA_CLASS(TWorldlessMarker, TOwnerEntity)
};
LESTRA_PROPERTIES(TWorldlessMarker) {}

// Returns a new unowned counted entity with a stored name; whoever deletes it or links it to a
// container takes charge of it.
TCounted* Named(std::string_view name) {
  auto* e = new TCounted();
  e->SetName(name);
  return e;
}

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCounted::live = 0;
    TCountedLeaf::live = 0;
  }
  // Tests read ui.errors() to see what was reported, and several require it to stay empty.
  RecordingUi ui;
};

TEST_F(ElementTest, EmptyOwnerEntityFitsInSixtyFourBytes) {
  // Pins the footprint of an entity with no children, no owners and no stored name.
  EXPECT_LE(sizeof(TOwnerEntity), 64u);
}

TEST_F(ElementTest, ContainerFreesOnlyChildrenItAloneHolds) {
  auto* a = Named("a");
  auto* b = Named("b");
  auto* shared = Named("shared");
  auto* own = Named("own");
  a->SetNextElement(shared);
  b->SetNextElement(shared);
  a->SetNextElement(own);
  // Two containers link shared, so it records two owner entries.
  EXPECT_EQ(shared->OwnersCount(), 2);
  EXPECT_EQ(TCounted::live, 4);

  // FreeAll drops every child link: own, whose only owner is a, is destroyed, while shared only
  // loses its entry for a.
  a->FreeAll();
  EXPECT_EQ(TCounted::live, 3) << "own is freed, shared survives";
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(shared->OwnersCount(), 1);
  EXPECT_FALSE(shared->HasOwner(a));

  b->FreeAll();
  EXPECT_EQ(TCounted::live, 2) << "the last container frees the shared child";
  delete a;
  delete b;
  EXPECT_EQ(TCounted::live, 0);
  EXPECT_TRUE(ui.errors().empty());
}

TEST_F(ElementTest, ChildAddedTwiceIsDetachedOnceThenFreed) {
  auto* parent = Named("p");
  auto* child = Named("c");
  parent->SetNextElement(child);
  // Linking the same child twice makes two links and two owner entries, so CanBeFreed is false
  // even with a single container.
  parent->SetNextElement(child);
  EXPECT_EQ(child->OwnersCount(), 2);
  EXPECT_FALSE(child->CanBeFreed());
  // FreeAll removes both links, and child is destroyed once, leaving only parent alive.
  parent->FreeAll();
  EXPECT_EQ(TCounted::live, 1);
  EXPECT_EQ(parent->Count(), 0);
  delete parent;
}

TEST_F(ElementTest, DestroyingSharedChildRemovesItFromEveryContainer) {
  auto* a = Named("a");
  auto* b = Named("b");
  auto* child = Named("c");
  auto* leaf = new TCountedLeaf();
  a->SetNextElement(child);
  b->SetNextElement(child);
  a->SetNextElement(leaf);
  b->SetNextElement(leaf);
  // Deleting a child removes each of its links from every container that holds it, for the leaf
  // kind as well.
  delete child;
  delete leaf;
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(b->Count(), 0);
  delete a;
  delete b;
  EXPECT_EQ(TCounted::live, 0);
  EXPECT_EQ(TCountedLeaf::live, 0);
}

TEST_F(ElementTest, DiamondAndNestedSharingFreeEverythingOnce) {
  // root -> x, y; x -> z; y -> z; z -> w; root -> w
  auto* root = Named("root");
  auto* x = Named("x");
  auto* y = Named("y");
  auto* z = Named("z");
  auto* w = Named("w");
  root->SetNextElement(x);
  root->SetNextElement(y);
  x->SetNextElement(z);
  y->SetNextElement(z);
  z->SetNextElement(w);
  root->SetNextElement(w);
  EXPECT_EQ(root->WholeCount(), 6) << "child links, each entity counted once";
  // Deleting root tears down the diamond; z and w are each destroyed once, after their last
  // container lets go.
  delete root;
  EXPECT_EQ(TCounted::live, 0);
}

TEST_F(ElementTest, FreeAllInACycleNeverDestroysTheContainerItself) {
  auto* a = Named("a");
  auto* x = Named("x");
  a->SetNextElement(x);
  x->SetNextElement(a);  // a's only owner is x
  // x's only owner is a, so x is destroyed; its destruction drops a's owner entry instead of
  // destroying a, which is still running FreeAll.
  a->FreeAll();
  EXPECT_EQ(TCounted::live, 1) << "x is freed, a survives its own FreeAll";
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(a->OwnersCount(), 0);
  // A self-link gives a an owner entry for itself; deleting a must still leave no live instance.
  a->SetNextElement(a);
  delete a;
  EXPECT_EQ(TCounted::live, 0);
}

TEST_F(ElementTest, FindUpByClassWalksOwnerCyclesOnce) {
  TOwnerEntity top;
  auto* a = Named("a");
  auto* b = Named("b");
  a->SetNextElement(b);
  b->SetNextElement(a);
  // The owner walk over the a-b cycle visits each owner once, so the search ends empty instead of
  // looping.
  EXPECT_EQ(b->FindUpByClass(TWorldlessMarker::StaticClass()), nullptr);
  top.SetNextElement(a);
  EXPECT_EQ(b->FindUpByClass(TWorldlessMarker::StaticClass()), nullptr);
  // Breaking both cycle links before deleting b leaves a linked only from top.
  a->SetElementToRemove(b);
  b->SetElementToRemove(a);
  delete b;
}

TEST_F(ElementTest, RandomGraphsWithSharingAndCyclesFreeEachElementOnce) {
  // A fixed seed makes each run replay the same 300 rounds.
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    std::vector<TCounted*> nodes;
    // An ElementRef turns null once its node is destroyed, which lets alive tell deleted nodes
    // apart without touching freed memory.
    std::vector<ElementRef> refs;
    for (int i = 0; i < 25; ++i) {
      nodes.push_back(Named(std::to_string(i)));
      refs.emplace_back(nodes.back());
    }
    auto alive = [&](std::size_t i) { return refs[i].get() != nullptr; };
    for (int k = 0; k < 60; ++k) {
      std::size_t a = pick(nodes.size()), b = pick(nodes.size());
      if (!alive(a) || !alive(b)) continue;
      // Cases 3 to 5 all link, so half the operations grow the graph while frees, removals and
      // FreeAll calls cut it down.
      switch (pick(6)) {
        case 0:
          nodes[a]->FreeElement(nodes[b]);
          break;
        case 1:
          nodes[a]->SetElementToRemove(nodes[b]);
          break;
        case 2:
          nodes[a]->FreeAll();
          break;
        default:
          nodes[a]->SetNextElement(nodes[b]);  // duplicates, cycles and self-links too
      }
    }
    // Every child link is matched by an owner entry and vice versa.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!alive(i)) continue;
      for (std::size_t j = 0; j < nodes.size(); ++j) {
        if (!alive(j)) continue;
        auto children = nodes[i]->Elements();
        // links counts how often i lists j, duplicates included, and entries counts how often j
        // lists i as an owner; the two must agree for every live pair.
        int links = static_cast<int>(std::count(children.begin(), children.end(), nodes[j]));
        int entries = 0;
        for (int o = 0; o < nodes[j]->OwnersCount(); ++o) entries += nodes[j]->GetOwner(o) == nodes[i];
        ASSERT_EQ(links, entries) << "round " << round << ": " << i << " -> " << j;
      }
    }
    // Deletes live nodes in random order and recounts after each one, because a destroyed node may
    // free others it alone held; the loop ends when none is alive.
    for (std::size_t left = nodes.size(); left > 0;) {
      std::size_t i = pick(nodes.size());
      if (!alive(i)) continue;
      delete nodes[i];
      left = 0;
      for (std::size_t j = 0; j < nodes.size(); ++j) left += alive(j);
    }
    // Any node left over shows as a nonzero live count.
    ASSERT_EQ(TCounted::live, 0) << "round " << round;
  }
  EXPECT_TRUE(ui.errors().empty());
}

TEST_F(ElementTest, ContainerDestroyedBeforeItsSharedChildLeavesNoDanglingOwner) {
  auto* a = Named("a");
  auto* b = Named("b");
  auto* child = Named("c");
  a->SetNextElement(child);
  b->SetNextElement(child);
  // Destroying a container removes its entry from each child's owner list; child survives because
  // b still holds it.
  delete a;
  EXPECT_EQ(child->OwnersCount(), 1);
  EXPECT_EQ(child->GetOwner(0), b);
  delete b;
  EXPECT_EQ(TCounted::live, 0);
}

TEST_F(ElementTest, FreeElementAndElementToRemove) {
  auto* p = Named("p");
  auto* c1 = Named("c1");
  auto* c2 = Named("c2");
  p->SetNextElement(c1);
  p->SetNextElement(c2);
  // SetElementToRemove unlinks without freeing, so c1 stays alive with no owners.
  p->SetElementToRemove(c1);
  EXPECT_EQ(p->Count(), 1);
  EXPECT_EQ(c1->OwnersCount(), 0);
  EXPECT_EQ(TCounted::live, 3) << "removing does not free";
  // ElementToFree takes an element identity as decimal text and frees that child.
  p->SetPropertyText("ElementToFree", std::to_string(ElementIdentity(c2)));
  EXPECT_EQ(p->Count(), 0);
  EXPECT_EQ(TCounted::live, 2);
  delete c1;
  delete p;
}

TEST_F(ElementTest, InsertElementWithoutListOnlyAtZero) {
  TOwnerEntity p;
  auto* x = Named("x");
  // With no child list yet only index 0 is accepted; index 3 is ignored, and x gains no owner.
  p.InsertElement(3, x);
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(x->OwnersCount(), 0);
  p.InsertElement(0, x);
  EXPECT_EQ(p.Count(), 1);
  EXPECT_EQ(x->OwnersCount(), 1);
  auto* y = Named("y");
  // Inserting at 0 puts y before x.
  p.InsertElement(0, y);
  EXPECT_EQ(p.GetElement(0), y);
}

TEST_F(ElementTest, CreateElementAndAddAllFrom) {
  TOwnerEntity p;
  // The class lookup ignores case; an unknown class name gives null and adds nothing.
  TElement* x = p.CreateElement("townerentity", "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Name(), "x");
  EXPECT_EQ(p.GetElement(0), x);
  EXPECT_EQ(p.CreateElement("TNic", "y"), nullptr);
  EXPECT_EQ(p.Count(), 1);
  TOwnerEntity q;
  // AddAllFrom links every child of the identified element into q, so q becomes a further owner;
  // an element without children adds nothing.
  q.SetPropertyText("AddAllFrom", std::to_string(ElementIdentity(&p)));
  EXPECT_EQ(q.GetElement(0), x);
  EXPECT_EQ(x->OwnersCount(), 2);
  EXPECT_EQ(q.CountOfClass(TOwnerEntity::StaticClass()), 1);
  q.SetPropertyText("AddAllFrom", std::to_string(ElementIdentity(x)));  // x has no children
  EXPECT_EQ(q.Count(), 1);
}

TEST_F(ElementTest, QuickEntityDoesNotBecomeOwner) {
  TQuickEntity q;
  auto* x = Named("x");
  // A quick entity lists the child but records no owner entry in it.
  q.SetNextElement(x);
  EXPECT_EQ(x->OwnersCount(), 0);
  EXPECT_EQ(q.Count(), 1);
}

TEST_F(ElementTest, NameRules) {
  // A plain TElement stores no name and reports its class name, so SetName has no effect on it.
  TElement plain;
  plain.SetName("ignored");
  EXPECT_EQ(plain.Name(), "TElement");
  TOwnerEntity named;
  EXPECT_EQ(named.Name(), "TOwnerEntity");
  EXPECT_FALSE(named.IsNameStored());
  EXPECT_EQ(named.Size(), static_cast<int>(sizeof(TOwnerEntity)));
  named.SetName("LHC");
  EXPECT_TRUE(named.IsNameStored());
  // A stored three-letter name adds 4 to Size, just as the two-letter name in
  // WholeSizeCountsEachElementOnce adds 3.
  EXPECT_EQ(named.Size(), static_cast<int>(sizeof(TOwnerEntity)) + 4);
}

TEST_F(ElementTest, LookupByNameIgnoresCaseOwnerLookupDoesNot) {
  auto* p = Named("Oddělení");
  auto* c = Named("LHC");
  p->SetNextElement(c);
  // Child lookup by name folds case, Czech letters included, while FindOwnerByName needs an exact
  // match.
  EXPECT_EQ(p->FindElementByName("lhc"), c);
  EXPECT_EQ(p->FindElementByName("LHX"), nullptr);
  EXPECT_EQ(c->FindOwnerByName("Oddělení"), p);
  EXPECT_EQ(c->FindOwnerByName("ODDĚLENÍ"), nullptr);
  auto* holder = Named("holder");
  holder->SetNextElement(p);
  EXPECT_EQ(holder->FindElementByName("ODDĚLENÍ"), p) << "Czech letters fold too";
  // FindUpByClass starts at the element itself, whereas FindOwnerByClass starts at its owners.
  EXPECT_EQ(c->FindUpByClass(TCounted::StaticClass()), c);
  EXPECT_EQ(c->FindOwnerByClass(TCounted::StaticClass()), p);
  // Deleting holder frees p, which in turn frees c, since each has a single container.
  delete holder;
}

TEST_F(ElementTest, WholeSizeCountsEachElementOnce) {
  auto* root = Named("");
  auto* child = Named("ab");
  root->SetNextElement(child);
  root->SetNextElement(child);
  // child, linked twice, is counted once in WholeSize.
  EXPECT_EQ(root->WholeSize(), root->Size() + child->Size());
  EXPECT_EQ(child->Size(), static_cast<int>(sizeof(TCounted)) + 3);
  delete root;
}

TEST_F(ElementTest, FindOrCreateAndReplaceHeld) {
  TOwnerEntity p;
  TElement* a = p.FindOrCreateElement(TCounted::StaticClass(), "A");
  // Found again by a case-insensitive name match, so no second element is created.
  EXPECT_EQ(p.FindOrCreateElement(TCounted::StaticClass(), "a"), a);
  EXPECT_EQ(p.Count(), 1);
  TCounted* slot = nullptr;
  // Each call links the new element and stores it in the slot; the previous occupant, first, is
  // freed, so only a and second stay alive.
  p.ReplaceHeldElement(slot, Named("first"));
  p.ReplaceHeldElement(slot, Named("second"));
  EXPECT_EQ(slot->Name(), "second");
  EXPECT_EQ(p.Count(), 2);
  EXPECT_EQ(TCounted::live, 2);
}

TEST_F(ElementTest, EnvelopeRepresentsUnownedChildrenAndSharesOwnedOnes) {
  TOwnerEntity root;
  root.SetName("R");
  auto* owned = Named("owned");
  // owned records root as an owner, so the envelope links that same element and becomes its second
  // owner; quick records no owner, so the envelope gets a new quick entity in its place.
  root.SetNextElement(owned);
  auto* quick = new TQuickEntity();  // records no owner: gets its own envelope
  root.SetNextElement(quick);
  std::unique_ptr<TElement> envelope(root.MakeEnvelope());
  auto* e = envelope->As<TEntity>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Name(), "Obálka: R");
  ASSERT_EQ(e->Count(), 2);
  EXPECT_EQ(e->GetElement(0), owned);
  EXPECT_EQ(owned->OwnersCount(), 2);
  EXPECT_NE(e->GetElement(1), quick);
  EXPECT_TRUE(e->GetElement(1)->Is<TQuickEntity>());
}

TEST_F(ElementTest, EnvelopeOfACycleOfUnownedEntitiesEnds) {
  TEntity a;
  auto* b = new TEntity();
  a.SetNextElement(b);
  b->SetNextElement(&a);
  // b is copied into the envelope, but a, which is the element being enveloped, is linked as
  // itself, so the copying stops after one level.
  std::unique_ptr<TElement> envelope(a.MakeEnvelope());
  auto* e = static_cast<TEntity*>(envelope.get());
  ASSERT_EQ(e->Count(), 1);
  auto* inner = static_cast<TEntity*>(e->GetElement(0));
  ASSERT_EQ(inner->Count(), 1);
  EXPECT_EQ(inner->GetElement(0), &a);
  inner->PutElement(0, nullptr);  // a is no one's to free
  // Clears b's link to the stack-held a for the same reason.
  b->PutElement(0, nullptr);
}

TEST_F(ElementTest, AliasesNameHeldElements) {
  TOwnerEntity tool;
  auto* first = Named("x");
  // Aliases are matched regardless of case and name an element the tool holds.
  tool.SetAliased("Input", first);
  EXPECT_EQ(tool.FindAliased("input"), first);
  tool.SetAliased("Input", first);  // same element again: kept, not freed
  EXPECT_EQ(tool.FindAliased("Input"), first);
  auto* second = Named("y");
  // A new target under an existing alias frees the previous one, first.
  tool.SetAliased("Input", second);
  EXPECT_EQ(tool.FindAliased("Input"), second);
  EXPECT_EQ(TCounted::live, 1) << "the replaced target was freed";
  EXPECT_EQ(tool.FindAliased("y"), second) << "falls back to a child of that name";
  delete second;
  EXPECT_EQ(tool.FindAliased("Input"), nullptr) << "a destroyed target is no target";
}

TEST_F(ElementTest, GetOwnerReportsOwnerThatIsNoEntity) {
  TOwnerEntity child;
  child.SetName("C");
  TElement notAnEntity;
  // AddOwner accepts any element, even null; the mismatch shows only when GetOwner reports an
  // error and returns null, while an index past the end returns null without an error.
  child.AddOwner(&notAnEntity);
  child.AddOwner(nullptr);
  EXPECT_EQ(child.GetOwner(0), nullptr);
  EXPECT_EQ(child.GetOwner(1), nullptr);
  EXPECT_EQ(child.GetOwner(2), nullptr);
  ASSERT_EQ(ui.errors().size(), 2u);
  EXPECT_EQ(ui.errors()[0], "TOwnerEntity(C).GetOwner: Objekt vlastníka není TEntity");
  EXPECT_EQ(ui.errors()[1], "TOwnerEntity(C).GetOwner: Objekt vlastníka je prázdný");
  // The entries are removed so that child's destructor finds nothing to report.
  child.RemoveOwner(nullptr);
  child.RemoveOwner(&notAnEntity);
}

TEST_F(ElementTest, OwnersKeepTheirOrderFromOneToManyAndBack) {
  TOwnerEntity a, b, c;
  TOwnerEntity child;
  auto owners = [&] {
    std::vector<TElement*> v;
    for (int i = 0; i < child.OwnersCount(); ++i) v.push_back(child.GetOwner(i));
    return v;
  };
  child.AddOwner(&a);
  EXPECT_EQ(owners(), (std::vector<TElement*>{&a}));
  child.InsertOwner(0, &b);  // at the front only past the first place: appended
  // With a and b listed, index 1 places c between them.
  child.InsertOwner(1, &c);
  EXPECT_EQ(owners(), (std::vector<TElement*>{&a, &c, &b}));
  EXPECT_TRUE(child.HasOwner(&c));
  child.RemoveOwner(&a);
  child.RemoveOwner(&b);
  EXPECT_EQ(owners(), (std::vector<TElement*>{&c}));
  child.RemoveOwner(&c);
  EXPECT_EQ(child.OwnersCount(), 0);
  EXPECT_TRUE(child.HasNoOwners());
  // Once the list is empty, a new owner is again the only entry.
  child.AddOwner(&b);
  EXPECT_EQ(owners(), (std::vector<TElement*>{&b}));
  child.RemoveOwner(&b);
}

TEST_F(ElementTest, DestroyWithOwnerThatIsNoEntityReportsIt) {
  TElement notAnEntity;
  auto* child = Named("C");
  // Destroying a child whose owner entry is not an entity reports an error instead of unlinking
  // from it.
  child->AddOwner(&notAnEntity);
  delete child;
  ASSERT_EQ(ui.errors().size(), 1u);
  EXPECT_EQ(ui.errors()[0], "TOwnerEntity.Destroy: Špatný vlastník");
}

// Containers and children that fail on request, to reach the failure paths.
class TFailing : public TOwnerEntity {
  LESTRA_CLASS(TFailing, TOwnerEntity)
  bool fail = false;
  // With fail set, removing an owner or a child throws, which drives FreeAll, FreeElement and
  // destruction into their error paths.
  void RemoveOwner(TElement* owner) override {
    if (fail) throw std::runtime_error("boom");
    TOwnerEntity::RemoveOwner(owner);
  }
  void SetElementToRemove(TElement* element) override {
    if (fail) throw std::runtime_error("boom");
    TOwnerEntity::SetElementToRemove(element);
  }
};
LESTRA_PROPERTIES(TFailing) {}

TEST_F(ElementTest, FreeAllStopsAtAFailureAndKeepsTheRest) {
  TOwnerEntity other;
  auto* p = Named("p");
  auto* shared = new TFailing();
  p->SetNextElement(Named("a"));
  p->SetNextElement(shared);
  other.SetNextElement(shared);
  shared->fail = true;
  // The exception from shared stops FreeAll and is reported once; every link stays, the unshared a
  // included.
  p->FreeAll();
  EXPECT_EQ(ui.errors(), std::vector<std::string>{"TEntity.FreeAll\r\nboom"});
  EXPECT_EQ(p->Count(), 2) << "nothing was freed";
  EXPECT_EQ(TCounted::live, 2);
  shared->fail = false;
  // With fail cleared, deleting p frees a and drops its link to shared, which other still holds.
  delete p;
}

TEST_F(ElementTest, FreeElementFailureIsReported) {
  TOwnerEntity other;
  TOwnerEntity p;
  auto* shared = new TFailing();
  p.SetNextElement(shared);
  other.SetNextElement(shared);
  shared->fail = true;
  // The exception is caught and reported as the method name, then CR LF, then the message.
  p.FreeElement(shared);
  EXPECT_EQ(ui.errors(), std::vector<std::string>{"TEntity.FreeElement\r\nboom"});
  p.SetNextElement(shared);
  p.SetElementToRemove(shared);  // only beeps, and the link goes
  EXPECT_EQ(p.IndexOfElement(shared), -1);
  EXPECT_EQ(ui.errors().size(), 1u);
  shared->fail = false;
  // p still has two owner entries in shared, one from each SetNextElement; they are removed by
  // hand before p goes out of scope.
  shared->RemoveOwner(&p);
  shared->RemoveOwner(&p);
}

TEST_F(ElementTest, DestroyReportsAnOwnerThatFailsToLetGo) {
  TFailing owner;
  auto* child = Named("C");
  owner.SetNextElement(child);
  owner.fail = true;
  // The owner's failure is reported with the child's name and the owner's index.
  delete child;
  EXPECT_EQ(ui.errors(), std::vector<std::string>{"TOwnerEntity.Destroy: chybný vlastník objektu C č.0"});
  owner.fail = false;
  owner.PutElement(0, nullptr);  // the failed owner still points at it
}

TEST_F(ElementTest, FreeAllOfManyChildrenLetsEventsRunAndFreesAll) {
  auto* p = Named("p");
  // Each of the 250 unshared children must be freed, leaving only p alive.
  for (int i = 0; i < 250; ++i) p->SetNextElement(Named(std::to_string(i)));
  p->FreeAll();
  EXPECT_EQ(TCounted::live, 1);
  delete p;
}

TEST_F(ElementTest, PropertyIntegerAndBooleanForms) {
  TOwnerEntity e;
  e.SetName("12,5x");
  // Integer reads take the leading digits, so 12,5x gives 12 and abc gives 0; a $ prefix reads
  // hexadecimal, so $1F gives 1×16+15 = 31.
  EXPECT_EQ(e.GetPropertyInteger("Name"), 12);
  e.SetName("abc");
  EXPECT_EQ(e.GetPropertyInteger("Name"), 0);
  e.SetName("$1F");
  EXPECT_EQ(e.GetPropertyInteger("Name"), 31);
  e.SetName("True");
  EXPECT_TRUE(e.GetPropertyBoolean("Name"));
  e.SetName("false");
  EXPECT_FALSE(e.GetPropertyBoolean("Name"));
  EXPECT_FALSE(e.GetPropertyBoolean("Missing"));
  e.SetPropertyInteger("ID", 42);
  EXPECT_EQ(e.ID(), 42);
  // A boolean written as a property stores the text TRUE in capitals.
  e.SetPropertyBoolean("Name", true);
  EXPECT_EQ(e.Name(), "TRUE");
}

// --------------------------------------------------------------- messages

class TReceiver : public TOwnerEntity {
  LESTRA_CLASS(TReceiver, TOwnerEntity)
  void HandleMessage(TNemorMessage& message, bool& handled) override {
    codes.push_back(message.Message());
    handled = true;
  }
  std::vector<int> codes;
};
LESTRA_PROPERTIES(TReceiver) {}

// Dispatcher for these tests: hands the message to its receiver, if it still has one.
void DeliverToReceiver(TNemorMessage& message) {
  bool handled = false;
  if (TElement* r = message.Receiver()) r->HandleMessage(message, handled);
}

TEST_F(ElementTest, MessagesAreReleasedWhetherOrNotDelivered) {
  TReceiver receiver;
  TOwnerEntity sender;
  sender.PostMessageTo(7, &receiver, nullptr);
  sender.PostText(8, "hello", &receiver);
  EXPECT_EQ(PostedMessageCount(), 2u);
  ProcessPostedMessages();  // no dispatcher: discarded
  EXPECT_TRUE(receiver.codes.empty());

  SetMessageDispatcher(&DeliverToReceiver);
  // SendMessageTo delivers at once, while PostMessageTo waits for ProcessPostedMessages, so 5 is
  // seen before 6.
  sender.SendMessageTo(5, &receiver, nullptr);
  sender.PostMessageTo(6, &receiver, nullptr);
  EXPECT_EQ(receiver.codes, std::vector<int>({5}));
  ProcessPostedMessages();
  EXPECT_EQ(receiver.codes, std::vector<int>({5, 6}));

  {
    auto* gone = new TReceiver();
    sender.PostMessageTo(9, gone, nullptr);
    delete gone;  // the queued message must not reach it
  }
  ProcessPostedMessages();
  SetMessageDispatcher(nullptr);
  // Processing empties the queue, whether each message was delivered, discarded, or addressed to a
  // destroyed receiver.
  EXPECT_EQ(PostedMessageCount(), 0u);
}

TEST_F(ElementTest, PostItAndSendItPropertiesDeliverTheMessageItself) {
  TReceiver receiver;
  SetMessageDispatcher(&DeliverToReceiver);
  auto* posted = new TNemorMessage();
  posted->SetReceiver(&receiver);
  // PostIt queues this message object with code 11, while SendIt below delivers it at once.
  posted->SetPropertyText("PostIt", "11");
  EXPECT_EQ(PostedMessageCount(), 1u);
  auto* sent = new TNemorMessage();
  sent->SetReceiver(&receiver);
  sent->SetMessage(12);
  sent->SetPropertyText("SendIt", "0");  // 0 keeps the code
  EXPECT_EQ(receiver.codes, std::vector<int>({12}));
  ProcessPostedMessages();
  EXPECT_EQ(receiver.codes, std::vector<int>({12, 11}));
  SetMessageDispatcher(nullptr);
}

TEST_F(ElementTest, MessageWithKillDataDestroysItsData) {
  auto* data = Named("data");
  auto* message = new TNemorMessage();
  message->SetData(data);
  // With KillData set, deleting the message destroys its data; without it, the data outlives the
  // message.
  message->SetKillData(true);
  EXPECT_EQ(message->GetPropertyText("KillData"), "True");
  delete message;
  EXPECT_EQ(TCounted::live, 0);

  auto* kept = Named("kept");
  message = new TNemorMessage();
  message->SetData(kept);
  delete message;
  EXPECT_EQ(TCounted::live, 1);
  delete kept;
}

TEST_F(ElementTest, EnvelopeStandsForItsOwner) {
  TReceiver owner;
  owner.SetName("owner");
  auto* envelope = new TEnvelopeEntity();
  // The envelope records no owner entry, yet Owner still reports the entity that holds it.
  owner.SetNextElement(envelope);
  EXPECT_EQ(envelope->OwnersCount(), 0);
  EXPECT_EQ(envelope->Owner(), &owner);
  TNemorMessage message;
  message.SetMessage(4);
  bool handled = false;
  // Handling is forwarded to the owner, and the message's receiver is set to the owner.
  envelope->HandleMessage(message, handled);
  EXPECT_EQ(owner.codes, std::vector<int>({4}));
  EXPECT_EQ(message.Receiver(), &owner);
  EXPECT_EQ(envelope->FindUpByClass(TReceiver::StaticClass()), &owner);
  // An owner-listed child of the envelope finds the owner behind it.
  auto* child = Named("child");
  envelope->SetNextElement(child);
  EXPECT_EQ(child->FindOwnerByClass(TReceiver::StaticClass()), &owner);
  EXPECT_EQ(child->FindOwnerByName("owner"), &owner);
}

TEST_F(ElementTest, PassToOwnersStopsAtFirstHandler) {
  TReceiver first, second;
  auto* child = Named("c");
  first.SetNextElement(child);
  second.SetNextElement(child);
  TNemorMessage message;
  message.SetMessage(3);
  bool handled = false;
  // Owners are asked in order and the walk stops at the first that sets handled, so second never
  // sees the message.
  child->PassToOwners(message, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(first.codes.size(), 1u);
  EXPECT_TRUE(second.codes.empty());
  // Unlinking from second leaves first as the only container, which destroys child.
  second.SetElementToRemove(child);
}

}  // namespace
}  // namespace lestra::framework
