/*
 * Walks path expressions through a small tree. Steps are joined by '.': FINDELEMENTBYNAME(name),
 * FINDELEMENTBYCLASS(class), the ObjectModel step, and a final property name. GetValueByPath
 * yields one text, GetListByPath yields one text per child under ELEMENT, and FindElementByPath
 * yields the element. Failures throw NemorError, whose message the Error helper captures.
 */
#include <gtest/gtest.h>

#include "framework/element.h"
#include "framework/errors.h"
#include "framework/world.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

class PathTest : public ::testing::Test {
 protected:
  // Builds object model, then LHC, then A and B (entities) and leaf (a name element), so LHC's
  // Count is 3.
  void SetUp() override {
    auto* lhc = new TOwnerEntity();
    lhc->SetName("LHC");
    world.ObjectModel()->SetNextElement(lhc);
    for (const char* name : {"A", "B"}) {
      auto* child = new TOwnerEntity();
      child->SetName(name);
      lhc->SetNextElement(child);
    }
    // leaf is not an entity, so searching from it or listing its children fails.
    leaf = new TNameElement();
    leaf->SetName("leaf");
    lhc->SetNextElement(leaf);
  }
  testing::RecordingUi ui;
  TWorld world;
  TNameElement* leaf = nullptr;
};

// Returns the message of a thrown NemorError, or "(no error)", so a failure that did not happen
// shows up as a mismatch.
std::string Error(const std::function<void()>& f) {
  try {
    f();
  } catch (const NemorError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(PathTest, ValuesAndElementsAlongAPath) {
  EXPECT_EQ(world.GetValueByPath("FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(LHC).Name"),
            "LHC");
  // Step keywords and names match regardless of case and of blanks around them.
  EXPECT_EQ(world.GetValueByPath(" findelementbyname( object model ) . FindElementByName(lhc).Count"),
            "3");
  EXPECT_EQ(world.GetValueByPath("ObjectModel.Name"), "Object model");
  EXPECT_EQ(world.GetValueByPath("FINDELEMENTBYCLASS(TObjectModel).Count"), "1");
  // LHC is the object model's only child.
  TElement* lhc = world.ObjectModel()->GetElement(0);
  EXPECT_EQ(world.FindElementByPath("FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(LHC)"), lhc);
  EXPECT_EQ(world.FindElementByPath("ObjectModel"), world.ObjectModel());
  EXPECT_EQ(world.GetListByPath("FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(LHC).ELEMENT.Name"),
            (std::vector<std::string>{"A", "B", "leaf"}));
  EXPECT_EQ(world.GetListByPath("ObjectModel.Name"), (std::vector<std::string>{"Object model"}));
}

// A path ending at ")" lacks the property GetValueByPath needs. A step that finds nothing names
// its argument, or the element reached before it (LHC), or nothing at the start. Searching from
// leaf or listing its children fails because it is no entity. An unknown class is reported by its
// name.
TEST_F(PathTest, ErrorTexts) {
  struct Case {
    std::function<void()> walk;
    const char* text;
  } cases[] = {
      {[&] { world.GetValueByPath("FINDELEMENTBYNAME(Object model)"); },
       "Chyba syntaxe. .. na pozici 31 očekávám \".\""},
      {[&] { world.GetValueByPath("FINDELEMENTBYNAME(Object model.Name"); },
       "Chyba syntaxe. .. na pozici 31 očekávám \")\""},
      {[&] { world.GetValueByPath("FINDELEMENTBYNAME(Object model"); },
       "Chyba syntaxe. .. na pozici 31 očekávám \")\""},
      {[&] { world.GetValueByPath("FINDELEMENTBYNAME(x).Name"); },
       "Chyba ... nenalezl jsem objekt x"},
      {[&] { world.GetValueByPath("Nothing.Name"); }, "Chyba ... nenalezl jsem objekt "},
      {[&] { world.GetValueByPath("FINDELEMENTBYNAME(Object model).FINDELEMENTBYNAME(LHC).Nic.Name"); },
       "Chyba ... nenalezl jsem objekt LHC"},
      {[&] { world.GetValueByPath("OTHER(Object model).Name"); },
       "Chyba ... nenalezl jsem objekt Object model"},
      {[&] { leaf->GetValueByPath("FINDELEMENTBYNAME(x).Name"); },
       "Objekt na pozici 17 není Entita ... nelze prohledávat"},
      {[&] { leaf->GetListByPath("ELEMENT.Name"); },
       "Poslední objekt není Entita - nelze vytvořit seznam !"},
      {[&] { world.GetListByPath("ELEMENT.Name.x"); }, "Chybné zakončení příkazu: ."},
      {[&] { world.GetValueByPath("FINDELEMENTBYCLASS(TNic).Name"); },
       "Nemor nenašel třídu TNic"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.walk), c.text);
}

TEST_F(PathTest, FindElementByPathAcceptsPathEndingAfterParenthesis) {
  EXPECT_EQ(Error([&] { world.GetValueByPath("FINDELEMENTBYNAME(object MODEL)"); }),
            "Chyba syntaxe. .. na pozici 31 očekávám \".\"");
  // The same text GetValueByPath rejects is a complete path for FindElementByPath.
  EXPECT_EQ(world.FindElementByPath("FINDELEMENTBYNAME(object MODEL)"), world.ObjectModel());
}

TEST_F(PathTest, ListOfChildrenOfTheElementItself) {
  // Lists the world's own children.
  EXPECT_EQ(world.GetListByPath("element.Name"),
            (std::vector<std::string>{"ObjectClasses", "Object model"}));
}

}  // namespace
}  // namespace lestra::framework
