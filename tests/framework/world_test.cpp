/*
 * Tests the world root and its system register. The world creates its children lazily in a fixed
 * order, and replacing or deleting a held child frees it or makes a fresh one. Sessions are reset
 * inside the object model, and world-level exceptions reach the recording UI with a fixed prefix.
 * The register's class models form an inheritance tree whatever order the classes are added in,
 * and FindModel answers with the nearest modelled ancestor.
 */
#include "framework/world.h"

#include <gtest/gtest.h>

#include "framework/class_registry.h"
#include "framework/property.h"
#include "framework/system_register.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

// A minimal owner entity with an empty property list, used as the session class so FindSession can
// match it by class name.
class TSessionTest : public TOwnerEntity {
  LESTRA_CLASS(TSessionTest, TOwnerEntity)
};
LESTRA_PROPERTIES(TSessionTest) {}

// Collects the direct children's names in element order, which here is the order in which they
// were created.
std::vector<std::string> ChildNames(const TEntity& e) {
  std::vector<std::string> names;
  for (TElement* child : e.Elements()) names.push_back(child->Name());
  return names;
}

// Only ObjectClasses exists after construction. Calling ObjectModel and reading the SystemRegister
// property each add their child at the end of the list.
TEST(World, ChildrenComeIntoBeingInOrder) {
  TWorld world;
  EXPECT_EQ(world.ID(), -1);
  EXPECT_EQ(world.Name(), "TWorld");
  EXPECT_EQ(ChildNames(world), std::vector<std::string>{"ObjectClasses"});
  EXPECT_EQ(world.ObjectClasses(), &NemorClasses());
  world.ObjectModel();
  EXPECT_EQ(ChildNames(world), (std::vector<std::string>{"ObjectClasses", "Object model"}));
  EXPECT_NE(GetElementProperty(&world, "SystemRegister"), nullptr);
  EXPECT_EQ(ChildNames(world),
            (std::vector<std::string>{"ObjectClasses", "Object model", "System register"}));
  EXPECT_EQ(world.GetPropertyText("MainTool"), "0") << "the world never creates a main tool";
  EXPECT_FALSE(world.GetPropertyText("ApplicDir").empty());
  EXPECT_EQ(world.GetPropertyText("ApplicDir").back(), '/');
}

// The world's ObjectClasses is the registry returned by NemorClasses(), so destroying a world
// leaves the registry and its classes in place for the next world.
TEST(World, RegistrySurvivesTheWorld) {
  { TWorld world; }
  { TWorld second; EXPECT_EQ(second.ObjectClasses()->Name(), "ObjectClasses"); }
  EXPECT_NE(NemorClasses().FindClass("TWorld"), nullptr);
}

TEST(World, ReplacingHeldChildrenFreesThePreviousOne) {
  TWorld world;
  ElementRef first(world.ObjectModel());
  auto* second = new TObjectModel();
  second->SetName("second");
  // Writing the ObjectModel property takes an element identity as text. The held model is replaced
  // and the earlier one destroyed, which the ElementRef sees as null.
  world.SetPropertyText("ObjectModel", std::to_string(ElementIdentity(second)));
  EXPECT_EQ(world.ObjectModel(), second);
  EXPECT_EQ(first.get(), nullptr) << "the previous one is freed";
  // Two children remain, ObjectClasses and the new model, so the replacement took the old model's
  // place instead of being added beside it.
  EXPECT_EQ(world.Count(), 2);
  delete second;  // leaves the world; the next read makes a fresh one
  EXPECT_EQ(world.ObjectModel()->Name(), "Object model");
}

TEST(World, ResetSessionReplacesTheMainSession) {
  TWorld world;
  // With nullptr as the old session, ResetSession only creates a session of the given class in the
  // object model.
  TElement* session = world.ResetSession(nullptr, TSessionTest::StaticClass());
  auto* temporary = new TSessionTest();
  world.ObjectModel()->SetNextElement(temporary);
  EXPECT_EQ(world.FindSession("TSessionTest"), session);
  ElementRef old(session);
  // Resetting destroys the old session and appends a fresh one after the temporary session.
  // FindSession then answers with the temporary one first, comparing names whatever their case,
  // until that session is deleted.
  TElement* fresh = world.ResetSession(session, TSessionTest::StaticClass());
  EXPECT_EQ(old.get(), nullptr) << "the old session is destroyed";
  EXPECT_EQ(world.ObjectModel()->Count(), 2);
  EXPECT_EQ(world.ObjectModel()->GetElement(0), temporary);
  EXPECT_EQ(world.ObjectModel()->GetElement(1), fresh);
  EXPECT_EQ(world.FindSession("tsessiontest"), temporary);
  delete temporary;
  EXPECT_EQ(world.FindSession("TSessionTest"), fresh);
}

TEST(World, ReportExceptionShowsWorldLevelError) {
  testing::RecordingUi ui;
  TWorld world;
  world.ReportException(std::runtime_error("boom"));
  EXPECT_EQ(ui.errors(), std::vector<std::string>{"World Level Error :boom"});
}

// Each child of the register is found or created on first read and reused on later reads, so three
// reads leave exactly three children.
TEST(SystemRegister, ChildrenFoundOrCreatedOnRead) {
  TSystemRegister reg;
  TRegisterClassModels* models = reg.ClassModels();
  EXPECT_EQ(models->Name(), "CLASS MODELS");
  EXPECT_EQ(reg.ClassModels(), models);
  EXPECT_EQ(reg.Images()->Name(), "IMAGES");
  EXPECT_EQ(reg.Cursors()->Name(), "CURSORS");
  EXPECT_EQ(reg.Count(), 3);
}

// Each NewClassName write adds a model for the named class. Error stays 0 after a valid name and
// becomes non-zero after the unknown name TNic, and IsError follows it.
TEST(SystemRegister, FindModelAnswersTheMostSpecificModel) {
  TRegisterClassModels models;
  models.SetPropertyText("NewClassName", "TOwnerEntity");
  EXPECT_EQ(models.GetPropertyText("Error"), "0");
  models.SetPropertyText("NewClassName", "TEntity");
  models.SetPropertyText("NewClassName", "TNemorClasses");
  models.SetPropertyText("NewClassName", "TNic");
  EXPECT_EQ(models.Error(), 2);
  EXPECT_TRUE(models.GetPropertyBoolean("IsError"));
  // TEntity above TOwnerEntity above TNemorClasses, whatever the insertion order.
  ASSERT_EQ(models.Items()->Count(), 1);
  auto* root = models.Items()->GetElement(0)->As<TInheritanceModel>();
  EXPECT_EQ(root->Name(), "TEntity");
  // FindModel climbs to the nearest modelled ancestor: TNemorClass lands on TOwnerEntity and
  // TQuickEntity on TEntity. TElement lies above the root TEntity, so it has no model.
  EXPECT_EQ(models.FindModel(&TNemorClass::StaticClass())->Name(), "TOwnerEntity");
  EXPECT_EQ(models.FindModel(&TNemorClasses::StaticClass())->Name(), "TNemorClasses");
  EXPECT_EQ(models.FindModel(&TQuickEntity::StaticClass())->Name(), "TEntity");
  EXPECT_EQ(models.FindModel(&TElement::StaticClass()), nullptr) << "unbound root";
  models.SetPropertyText("FindClassName", "tnemorclasses");
  EXPECT_EQ(models.GetPropertyText("ActualClassName"), "TNemorClasses");
  // Deleting the actual item clears the selection to NIL and removes the TNemorClasses model, so a
  // later lookup for it falls back to TOwnerEntity.
  models.SetPropertyBoolean("DeleteActualItem", true);
  EXPECT_EQ(models.GetPropertyText("ActualClassName"), "NIL");
  EXPECT_EQ(models.Error(), 3);
  EXPECT_EQ(models.FindModel(&TNemorClasses::StaticClass())->Name(), "TOwnerEntity");
}

// Property and tool models are added by writing their names. The Last... accessors return the most
// recently added model of each kind, and NoModelElements stays true because no element model was
// added.
TEST(SystemRegister, ElementModelsByPropertyWrites) {
  TToolModel model;
  EXPECT_TRUE(model.NoModelProperties());
  model.SetPropertyText("NewPropertyName", "ODD");
  model.SetPropertyText("NewPropertyName", "DIL");
  model.SetPropertyText("NewToolName", "T1");
  EXPECT_FALSE(model.GetPropertyBoolean("NoModelProperties"));
  EXPECT_TRUE(model.GetPropertyBoolean("NoModelElements"));
  EXPECT_EQ(model.LastPropertyModel()->Name(), "DIL");
  EXPECT_EQ(model.LastToolModel()->Name(), "T1");
  EXPECT_TRUE(model.LastToolModel()->Is<TToolModel>());
}

}  // namespace
}  // namespace lestra::framework
