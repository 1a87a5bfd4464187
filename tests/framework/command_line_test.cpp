/*
 * Exercises the script interpreter TCommandLine against a fresh world: paths and properties,
 * variables, commands that create and free elements, assignments, tool calls, comment blocks,
 * script files and message-driven smart mode. Most checks go through Run, which sets one line,
 * calls DoIt and returns the Results list, and compare results or exact error texts. The fixture
 * installs its world globally and clears it only after the interpreter is gone and posted messages
 * are dropped. ToolCallTest registers two extra tool classes, and ScriptFileTest writes scripts
 * into a per-fixture temporary directory.
 */
#include "framework/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/class_registry.h"
#include "framework/message.h"
#include "framework/string_list.h"
#include "framework/world.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A fresh world as the program start makes it, and one interpreter on it.
class CommandLineTest : public ::testing::Test {
 protected:
  // SetWorld comes first so the interpreter is created against this world, and ObjectModel() is
  // called up front as at program start. ByDDE true sends errors into Results with an "ERROR n"
  // prefix instead of to message boxes.
  CommandLineTest() {
    SetWorld(&world_);
    world_.ObjectModel();
    cl_ = std::make_unique<TCommandLine>();
    cl_->SetByDDE(true);
  }
  // Order matters: the interpreter goes first, then any messages still posted are dropped, and
  // only then is the global world cleared.
  ~CommandLineTest() override {
    cl_.reset();
    DiscardPostedMessages();
    SetWorld(nullptr);
  }

  // Each call replaces the line and returns only what this run left in Results.
  Texts Run(const std::string& line) {
    cl_->SetLine(line);
    cl_->DoIt();
    return cl_->Results();
  }
  std::string First(const std::string& line) {
    Texts r = Run(line);
    return r.empty() ? "<none>" : r[0];
  }
  TEntity& Model() { return *world_.ObjectModel(); }

  // Members are destroyed in reverse order, so ui_ outlives world_ and cl_.
  testing::RecordingUi ui_;
  TWorld world_;
  std::unique_ptr<TCommandLine> cl_;
};

TEST_F(CommandLineTest, ReadsPropertiesAlongPaths) {
  // The object model gets the entity a with one non-entity child, leaf, for the paths below.
  auto* a = static_cast<TEntity*>(Model().CreateElement("TOwnerEntity", "a"));
  a->CreateElement("TOwnerElement", "leaf");
  struct Case {
    const char* line;
    const char* result;
  } cases[] = {
      {"Name", "TWorld"},
      {"FINDELEMENTBYNAME(Object model).Name", "Object model"},
      {"findElementByName( Object model ).name", "Object model"},
      {"ObjectModel.Name", "Object model"},  // element-valued property
      {"Object model.a.Name", "a"},           // children by name
      {"WORLD.ObjectModel.a.leaf.Name", "leaf"},
      {"FINDELEMENTBYCLASS(ObjectModel).Name", "Object model"},  // T added
      {"FINDELEMENTBYCLASS(TObjectModel).Count", "1"},
      {"ActiveElement.ObjectModel.Count", "1"},
      {"SELF.ByDDE", "True"},
      // An expression ending at an object: "0" for an entity, empty otherwise.
      {"FINDELEMENTBYNAME(Object model)", "0"},
      {"FINDELEMENTBYNAME(Object model)x", "0"},
      {"ObjectModel.a.leaf.", ""},
      {"ObjectModel.a.", "0"},
      // The identity number of a child when the property text is empty.
      {"ObjectModel.nothing", "0"},
      {"FINDELEMENTBYNAME(nothing).Name", ""},
      {"\"  two  blanks \"", "  two  blanks "},
      {"'  trimmed '", "trimmed"},
      {"Name \"lit\" ignored", "lit"},
  };
  for (const Case& c : cases) EXPECT_EQ(First(c.line), c.result) << c.line;
  // Without a trailing dot, a names a child whose property text is empty, so its identity number
  // comes back; with the dot, "ObjectModel.a." ends at the entity and gives "0".
  EXPECT_EQ(First("ObjectModel.a"), std::to_string(ElementIdentity(a)));
  EXPECT_EQ(First("ObjectModel.a.FINDELEMENTBYNAME(leaf).Name"), "leaf");
  // ID of the object model reads as -1. Following that value as an identity in the next step
  // fails, because -1 identifies no element.
  EXPECT_EQ(First("ObjectModel.ID"), "-1");
  EXPECT_NE(First("ObjectModel.ID.Name").find("Nemohu nalézt element ID"), std::string::npos)
      << "-1 is the identity of no element";
}

// ELEMENT fans out to every child in creation order and gives one result per child.
TEST_F(CommandLineTest, ElementListsEveryChildInOrder) {
  Model().CreateElement("TOwnerEntity", "b");
  Model().CreateElement("TOwnerElement", "a");
  Model().CreateElement("TNameEntity", "c");
  EXPECT_EQ(Run("FINDELEMENTBYNAME(Object model).ELEMENT.Name"), (Texts{"b", "a", "c"}));
  // Count is empty text for the non-entity a and 0 for the two entities.
  EXPECT_EQ(Run("FINDELEMENTBYNAME(Object model).ELEMENT.Count"), (Texts{"0", "", "0"}));
  // b has no children, so nothing is listed.
  EXPECT_EQ(Run("ObjectModel.b.ELEMENT.Name"), Texts{});
  EXPECT_EQ(Run("ObjectModel.a.ELEMENT.Name"), Texts{}) << "not an entity: nothing";
  // The list flag on the left assigns every child.
  EXPECT_EQ(Run("ObjectModel.ELEMENT.Name = 'x'"), Texts{"x"});
  // All three children were renamed by the single assignment above.
  EXPECT_EQ(Run("ObjectModel.ELEMENT.Name"), (Texts{"x", "x", "x"}));
}

TEST_F(CommandLineTest, VariablesAreDeclaredAssignedAndRead) {
  // A declaration gives "0"; the variable's name is stored in upper case, and the declared class
  // is kept.
  EXPECT_EQ(Run("x:TOwnerEntity"), Texts{"0"});
  ASSERT_NE(cl_->ActualVar(), nullptr);
  EXPECT_EQ(cl_->ActualVar()->Name(), "X");
  EXPECT_EQ(cl_->ActualVar()->DeclaredClass(), &TOwnerEntity::StaticClass());
  EXPECT_EQ(Run("x"), Texts{""}) << "holds nothing yet";
  // An assignment to a variable yields no result text.
  EXPECT_EQ(Run("x = FINDELEMENTBYNAME(Object model)"), Texts{});
  EXPECT_EQ(First("x.Name"), "Object model");
  // Variable names match without case, and a variable holding an entity reads as "0", like any
  // expression ending at one.
  EXPECT_EQ(First("X"), "0");
  // A second variable takes the first one's element; the target stays x.
  Run("y:TElement");
  Model().CreateElement("TOwnerEntity", "child");
  Run("y = ObjectModel.child");
  Run("x = y");
  EXPECT_EQ(First("x.Name"), "child");
  EXPECT_EQ(First("y.Name"), "child");
  // A text value is taken as an identity.
  Run("x = WORLD.ObjectModel.ID");
  // The text "-1" read from ID names no element, so the assignment fails with error 8 and x keeps
  // its element.
  EXPECT_EQ(cl_->Results().back(), "ERROR 8: Chyba .. objekt na pravé straně výrazu není element: "
                               "x = WORLD.ObjectModel.ID");
  Run("x = WORLD.ObjectModel");
  EXPECT_EQ(First("x.Name"), "Object model");
  // Declaring again keeps the variable and its element.
  Run("x:TEntity");
  EXPECT_EQ(First("x.Name"), "Object model");
  // Two variables, x and y, sit in a container named "VAR:".
  EXPECT_EQ(cl_->Vars()->Count(), 2);
  EXPECT_EQ(cl_->Vars()->Name(), "VAR:");
  // A declaration cannot carry an assignment on the same line.
  EXPECT_EQ(First("z:TOwnerEntity = FINDELEMENTBYNAME(Object model)"),
            "ERROR 9: Chyba .. Chybný objekt nebo properta na levé straně výrazu : "
            "z:TOwnerEntity = FINDELEMENTBYNAME(Object model)");
  // Unlike CREATE and FINDELEMENTBYCLASS, a declaration does not add the T prefix, so OwnerEntity
  // is an unknown class.
  EXPECT_EQ(First("w:OwnerEntity"),
            "ERROR 2: Soubor , řádek.č.1:\r\n\"w:OwnerEntity\"\r\r\nChyba: Neexistující třída: "
            "OwnerEntity");
}

TEST_F(CommandLineTest, SyntaxErrorsNameTheirPosition) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"FINDELEMENTBYNAME(abc", "Syntaktická chyba - na pozici 22 očekávám  \")\""},
      {"FINDELEMENTBYNAME(Object model),Name", "Syntaktická chyba - na pozici 31 očekávám \".\" nebo nic"},
      {"FINDELEMENTBYNAME(Object model)'x'", "Syntaktická chyba - na pozici 31 očekávám \".\" nebo nic"},
      {"ObjectModel.Name.abc", "Nemohu nalézt element Name"},
      {"ObjectModel.nothing.Name", "Nemohu nalézt element nothing"},
      {"Name.FREEALL()", "Nemohu nalézt element Name"},
      {"ObjectModel.a.FREEALL()", "Nemohu nalézt element a"},
      {"SELF.Vars.FINDELEMENTBYCLASS(Nic)", "Nemor nenašel třídu TNic"},
      {"CREATE(Nic, a)", "Nemor nenašel třídu TNic"},
      {"Žluťoučký(x)", "chybná funkce: TŽluťoučký"},
      {"NoSuchTool(x)", "chybná funkce: TNoSuchTool"},
  };
  for (const Case& c : cases) {
    std::string expected = std::string("ERROR 2: Soubor , řádek.č.1:\r\n\"") + c.line +
                           "\"\r\r\nChyba: " + c.error;
    EXPECT_EQ(First(c.line), expected) << c.line;
  }
  // Positions count characters, not bytes.
  Model().CreateElement("TOwnerElement", "č");
  // č takes two bytes in UTF-8, so a byte count would give a different position.
  EXPECT_NE(First("ObjectModel.č.FREEALL()").find("Objekt na pozici 22 není Entita"),
            std::string::npos);
  // The command runs before the parenthesis is checked.
  Run("WORLD.ObjectModel.CREATEELEMENT(OwnerEntity, late");
  EXPECT_NE(Model().FindElementByName("late"), nullptr);
  // The interpreter stays usable.
  EXPECT_EQ(First("Name"), "TWorld");
}

TEST_F(CommandLineTest, CommandsCreateFindAndFree) {
  // CREATEELEMENT yields the object it was called on, not the new child, so the second call also
  // adds to the object model. With only one argument, the class name also becomes the element
  // name.
  Run("ObjectModel.CREATEELEMENT(OwnerEntity, a).CREATEELEMENT(TNameElement)");
  ASSERT_EQ(Model().Count(), 2) << "CREATEELEMENT keeps the object";
  auto* a = static_cast<TEntity*>(Model().GetElement(0));
  EXPECT_EQ(a->Name(), "a");
  EXPECT_EQ(Run("ObjectModel.a.Count"), Texts{"0"});
  EXPECT_EQ(Model().GetElement(1)->Name(), "TNameElement") << "a2 is a1 when alone";
  // CREATE makes a free-standing element that a variable can hold.
  Run("v:TOwnerEntity");
  Run("v = CREATE(TOwnerEntity, made)");
  EXPECT_EQ(First("v.Name"), "made");
  // The element is freed through the variable that holds it.
  Run("v.FREE()");
  EXPECT_EQ(Run("v.Name"), Texts{""}) << "the variable reads as empty once freed";
  // FREE of a child that records no owners leaves no dangling entry behind.
  Run("ObjectModel.FINDELEMENTBYNAME(TNameElement).FREE()");
  // Only a remains in the object model after the free.
  EXPECT_EQ(Model().Count(), 1);
  EXPECT_EQ(Run("ObjectModel.ELEMENT.Name"), Texts{"a"});
  // Both x and y go into a, because each CREATEELEMENT yields a again.
  Run("ObjectModel.a.CREATEELEMENT(OwnerEntity, x).CREATEELEMENT(OwnerEntity, y)");
  EXPECT_EQ(a->Count(), 2);
  Run("ObjectModel.a.FREEALL()");
  EXPECT_EQ(a->Count(), 0);
  // FREE leaves nothing to read, so the trailing Name gives empty text, and a is gone.
  EXPECT_EQ(First("ObjectModel.FINDELEMENTBYNAME(a).FREE().Name"), "");
  EXPECT_EQ(Model().Count(), 0);
  EXPECT_NE(First("ObjectModel.CREATETOOL(Nic, t)").find("Nemor nenašel třídu TNic"),
            std::string::npos);
  // CREATETOOL is refused on an object that is not a technology, and DOIT on one that is not a
  // tool; the error names the position of the offending object.
  EXPECT_NE(First("ObjectModel.CREATETOOL(CommandLine, t)")
                .find("Objekt na pozici 23 není Technology"),
            std::string::npos);
  EXPECT_NE(First("ObjectModel.DOIT()").find("Objekt na pozici 17 není Tool"), std::string::npos);
  EXPECT_NE(First("Name.x").find("Nemohu nalézt element Name"), std::string::npos);
}

TEST_F(CommandLineTest, TheWorldTheRegistryAndTheInterpreterAreNotFreed) {
  // The world, the class registry, the interpreter and a bare FREE() on the active world are all
  // refused with the refusal text, and the world stays installed.
  for (const char* line : {"WORLD.FREE()", "WORLD.FREEALL()", "ObjectClasses.FREE()",
                           "SELF.FREE()", "FREE()"}) {
    EXPECT_NE(First(line).find("nelze uvolnit"), std::string::npos) << line;
  }
  EXPECT_EQ(World(), &world_);
  EXPECT_EQ(First("ObjectClasses.FINDELEMENTBYNAME(TWorld).Name"), "TWorld");
  // Registered classes and the registry's contents cannot be freed either; TWorld is still found
  // afterwards.
  for (const char* line : {"ObjectClasses.FINDELEMENTBYNAME(TWorld).FREE()",
                           "ObjectClasses.FREEALL()"})
    EXPECT_NE(First(line).find("nelze uvolnit"), std::string::npos) << line;
  EXPECT_EQ(First("ObjectClasses.FINDELEMENTBYNAME(TWorld).Name"), "TWorld");
  // Nor any container the running interpreter sits in.
  Run("ObjectModel.CREATEELEMENT(OwnerEntity, holder)");
  Run("ObjectModel.holder.NextElement = SELF.");  // "SELF" alone would be a property name
  for (const char* line : {"ObjectModel.FREE()", "ObjectModel.holder.FREEALL()",
                           "ObjectModel.FREEALL()"})
    EXPECT_NE(First(line).find("nelze uvolnit"), std::string::npos) << line;
  // Adding the interpreter to holder gave it one owner, and ElementToRemove takes it out again
  // without freeing it, so holder can then be freed.
  EXPECT_EQ(cl_->OwnersCount(), 1);
  Run("ObjectModel.holder.ElementToRemove = SELF.");
  EXPECT_EQ(cl_->OwnersCount(), 0);
  Run("ObjectModel.holder.FREE()");
  EXPECT_EQ(Model().Count(), 0);
  // Freeing the active element falls back to the world.
  Model().CreateElement("TOwnerEntity", "a");
  // Once a is active, a bare FREE() frees it, and later lines run on the world.
  Run("ACTIVEELEMENT = ObjectModel.a");
  EXPECT_EQ(First("Name"), "a");
  Run("FREE()");
  EXPECT_EQ(First("Name"), "TWorld");
}

TEST_F(CommandLineTest, ContainersFreeOnlyTheirOwnChildrenAndNeverWhatTheProgramStandsOn) {
  Run("x:TOwnerEntity");
  // x now holds a free-standing entity, also named x, outside the object model.
  Run("x = CREATE(OwnerEntity, x)");
  Run("ObjectModel.CREATEELEMENT(OwnerEntity, a)");
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"x.ElementToFree = ACTIVEELEMENT", "Chyba: Nelze uvolnit TWorld: není prvkem x"},
      {"x.ElementToFree = ObjectModel.", "Chyba: Nelze uvolnit Object model: není prvkem x"},
      {"x.ElementToFree = ObjectModel.a.", "Chyba: Nelze uvolnit a: není prvkem x"},
      {"WORLD.ElementToFree = ObjectModel.", "Chyba: Nelze uvolnit Object model: program ho potřebuje"},
      {"WORLD.ElementToFree = ObjectClasses.", "Chyba: Nelze uvolnit ObjectClasses: program ho potřebuje"},
      {"ObjectClasses.ElementToFree = ObjectClasses.FINDELEMENTBYNAME(TWorld)",
       "Chyba: Nelze uvolnit TWorld: program ho potřebuje"},
  };
  // Freeing through a container is refused for an element that is not its child, and for the
  // world, the object model, the registry or a registered class even through their own owners.
  for (const Case& c : cases) EXPECT_NE(First(c.line).find(c.error), std::string::npos) << c.line;
  EXPECT_EQ(World(), &world_);
  EXPECT_EQ(First("ObjectModel.a.Name"), "a");
  EXPECT_EQ(First("ObjectClasses.FINDELEMENTBYNAME(TWorld).Name"), "TWorld");
  EXPECT_EQ(First("ObjectModel.Name"), "Object model");

  // Held by x, the world and the object model outlive x's freeing.
  Run("x.NextElement = WORLD");
  Run("x.NextElement = ObjectModel.");
  // FREEALL is refused because x now holds the world and the object model. Freeing x itself
  // succeeds and leaves both alive, and the object model has one owner again.
  EXPECT_NE(First("x.FREEALL()").find("nelze uvolnit"), std::string::npos);
  EXPECT_EQ(Run("x.FREE()"), Texts{""});
  EXPECT_EQ(First("ObjectModel.a.Name"), "a");
  EXPECT_EQ(world_.ObjectModel()->OwnersCount(), 1);

  // Freeing the container the running interpreter sits in leaves the interpreter.
  Run("ObjectModel.a.NextElement = SELF.");
  // Freeing a removes the interpreter from it rather than freeing it: the interpreter has no
  // owners left and still runs lines.
  EXPECT_EQ(Run("ObjectModel.ElementToFree = ObjectModel.a."), Texts{});
  EXPECT_EQ(Model().Count(), 0);
  EXPECT_EQ(cl_->OwnersCount(), 0);
  EXPECT_EQ(First("Name"), "TWorld");
}

TEST_F(CommandLineTest, ActiveElementAssignment) {
  Model().CreateElement("TOwnerEntity", "a");
  EXPECT_EQ(Run("ACTIVEELEMENT = FINDELEMENTBYNAME(Object model)"), Texts{});
  EXPECT_EQ(First("Name"), "Object model");
  // A quoted text on the right names a child of the current active element.
  EXPECT_EQ(Run("activeelement = 'a'"), Texts{}) << "a text names a child of the object";
  EXPECT_EQ(First("Name"), "a");
  Run("ACTIVEELEMENT = WORLD");
  Run("ACTIVEELEMENT = ObjectModel");  // a text naming an element-valued property
  EXPECT_EQ(First("Name"), "Object model");
  EXPECT_EQ(cl_->ActiveElement(), &Model());
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"ACTIVEELEMENT", "ERROR 3: Chyba .. nastavení aktivního elementu: ACTIVEELEMENT"},
      {"ACTIVEELEMENT = ELEMENT.Name",
       "ERROR 4: Chyba .. jako aktivní element nelze přiřadit seznam (klíčové slovo ELEMENT "
       "nahraďte názvem property): ACTIVEELEMENT = ELEMENT.Name"},
      {"ACTIVEELEMENT = nothing", "ERROR 5: Chyba .. Nemohu nalézt objekt nothing"},
      {"ACTIVEELEMENT = FINDELEMENTBYNAME(nothing)",
       "ERROR 6: výsledný objekt na pravé straně výrazu je chybný "
       "ACTIVEELEMENT = FINDELEMENTBYNAME(nothing)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), Texts{c.error}) << c.line;
  EXPECT_EQ(cl_->ActiveElement(), &Model()) << "failed assignments keep the active element";
  // A null input keeps the active element, while a real element becomes the active one.
  cl_->SetInput(nullptr);
  EXPECT_EQ(cl_->ActiveElement(), &Model());
  cl_->SetInput(&world_);
  EXPECT_EQ(cl_->ActiveElement(), &world_);
}

TEST_F(CommandLineTest, AssignmentsAndTheirErrors) {
  Model().CreateElement("TOwnerEntity", "a");
  // The result echoes the assigned text, and blanks inside double quotes are kept in the name.
  EXPECT_EQ(Run("ObjectModel.a.Name = \" b c \""), Texts{" b c "});
  EXPECT_EQ(Model().GetElement(0)->Name(), " b c ");
  // A single value on the right is assigned to every child listed on the left.
  Run("ObjectModel.ELEMENT.Name = ObjectModel.Name");
  EXPECT_EQ(Model().GetElement(0)->Name(), "Object model");
  // Name on the right is read from the active element, here the world.
  Run("WORLD.ApplicTitle = Name");
  EXPECT_EQ(world_.title, "TWorld");
  // An object value goes to an object property.
  Run("SELF.ActualVar = WORLD");  // not a TVar: ignored
  EXPECT_EQ(cl_->ActualVar(), nullptr);
  Run("v:TVar");
  Run("q:TVar");
  // An element value is taken by an object property of matching class.
  Run("SELF.ActualVar = SELF.Vars.FINDELEMENTBYNAME(V)");
  EXPECT_EQ(cl_->ActualVar()->Name(), "V");
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"ObjectModel.Name = FINDELEMENTBYNAME(nothing)",
       "ERROR 6: výsledný objekt na pravé straně výrazu je chybný "
       "ObjectModel.Name = FINDELEMENTBYNAME(nothing)"},
      {"ObjectModel.Name.ELEMENT.Name = 'x'", "<thrown>"},
      {"SELF.ActualVar.ELEMENT.Name = 'x'",
       "ERROR 7: Chyba .. Základ seznamu na levé straně není entita (nebo je objekt "
       "poškozen) : SELF.ActualVar.ELEMENT.Name = 'x'"},
      {"v = 'abc'", "ERROR 8: Chyba .. objekt na pravé straně výrazu není element: v = 'abc'"},
      {"v = '999999'", "ERROR 8: Chyba .. objekt na pravé straně výrazu není element: v = '999999'"},
      {"FINDELEMENTBYNAME(nothing).Name = 'x'",
       "ERROR 9: Chyba .. Chybný objekt nebo properta na levé straně výrazu : "
       "FINDELEMENTBYNAME(nothing).Name = 'x'"},
      {" = 'x'", "ERROR 9: Chyba .. Chybný objekt nebo properta na levé straně výrazu :  = 'x'"},
  };
  for (const Case& c : cases) {
    Texts r = Run(c.line);
    // rfind with position 0 equal to 0 means the last result starts with the prefix.
    if (std::string(c.error) == "<thrown>")
      EXPECT_EQ(r.back().rfind("ERROR 2: ", 0), 0u) << c.line;
    else
      EXPECT_EQ(r.back(), c.error) << c.line;
  }
  // The identity of a live element is taken.
  Run("v = '" + std::to_string(ElementIdentity(&Model())) + "'");
  // A quoted identity of a live element is accepted, unlike "999999" or "abc".
  EXPECT_EQ(First("v.Name"), "Object model");
}

TEST_F(CommandLineTest, NavigationFollowsAnIdentityHeldAsText) {
  // The list is handed to the object model with SetNextElement and is not deleted here.
  auto* list = new TStringListElement();
  list->SetName("list");
  list->SetEntryValue("ref", std::to_string(ElementIdentity(&Model())));
  list->SetEntryValue("zero", "0");
  list->SetEntryValue("text", "abc");
  Model().SetNextElement(list);
  // The entry's text is the object model's identity, so the path continues at that element.
  EXPECT_EQ(First("ObjectModel.list.ref.Name"), "Object model");
  // 0 and a text that is no number name no element: the entry itself is found.
  EXPECT_EQ(First("ObjectModel.list.zero.Name"), "zero");
  EXPECT_EQ(First("ObjectModel.list.text.AsString"), "abc");
  // A variable takes an element from an identity text too.
  Run("v:TElement");
  Run("v = ObjectModel.list.ref");
  EXPECT_EQ(First("v.Name"), "Object model");
}

TEST_F(CommandLineTest, ListValuesGoToObjectProperties) {
  Model().CreateElement("TOwnerEntity", "a");
  Model().CreateElement("TOwnerEntity", "b");
  // The list is offered to every child's object property; nobody takes it here,
  // so it is released at the end of the line (ASan watches for leaks).
  EXPECT_EQ(Run("ObjectModel.ELEMENT.SystemRegister = ObjectModel.ELEMENT.Name"),
            (Texts{"a", "b"}));
}

// A line starting with ";", even after blanks, runs nothing. "*" opens a block in which lines are
// skipped.
TEST_F(CommandLineTest, CommentsAndCommentBlocks) {
  EXPECT_EQ(Run("; Name"), Texts{});
  EXPECT_EQ(Run("  ;x = y"), Texts{});
  EXPECT_EQ(Run("* start"), Texts{});
  EXPECT_TRUE(cl_->CommentMode());
  EXPECT_EQ(Run("Name"), Texts{});
  EXPECT_EQ(Run("ObjectModel.Name = 'skipped'"), Texts{});
  EXPECT_EQ(Model().Name(), "Object model");
  // The line that ends the block is executed as usual.
  EXPECT_EQ(Run("*"), Texts{"0"});
  EXPECT_FALSE(cl_->CommentMode());
  EXPECT_EQ(First("Name"), "TWorld");
}

TEST_F(CommandLineTest, ErrorsGoToMessageBoxesWithoutByDDE) {
  cl_->SetByDDE(false);
  // With ByDDE off, the message goes to the UI without the "ERROR n" prefix, and Results holds
  // "x".
  EXPECT_EQ(Run(" = 'x'"), Texts{"x"});
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0], "Chyba .. Chybný objekt nebo properta na levé straně výrazu :  = 'x'");
  EXPECT_EQ(cl_->ErrorCount(), 1);
  cl_->SetByDDE(true);
  Run(" = 'x'");
  EXPECT_EQ(ui_.messages().size(), 1u);
  // ErrorCount rises in both modes, but only the first error reached the UI.
  EXPECT_EQ(cl_->ErrorCount(), 2);
}

TEST_F(CommandLineTest, PublishedProperties) {
  cl_->SetActualDirectory("");
  // An empty directory becomes a single backslash, a path without one at the end gets one, and a
  // path already ending in a backslash is kept.
  EXPECT_EQ(cl_->ActualDirectory(), "\\");
  cl_->SetPropertyText("ActualDirectory", "C:\\skripty");
  EXPECT_EQ(cl_->GetPropertyText("ActualDirectory"), "C:\\skripty\\");
  cl_->SetPropertyText("ActualDirectory", "a\\");
  EXPECT_EQ(cl_->ActualDirectory(), "a\\");
  cl_->SetPropertyText("NextLine", "Name");
  cl_->SetPropertyText("NextLine", "");
  // NextLine appends to the script lines, the empty one included.
  EXPECT_EQ(cl_->ScriptLines(), (Texts{"Name", ""}));
  cl_->SetLine("x");
  // Setting FileName clears both the current line and the stored script lines.
  cl_->SetPropertyText("FileName", "a.lsc");
  EXPECT_EQ(cl_->Line(), "");
  EXPECT_TRUE(cl_->ScriptLines().empty());
  // FileName and ActualDirectory are the interpreter's positional arguments 0 and 1; other
  // positions name nothing.
  EXPECT_EQ(cl_->ParamPropertyName(0), "FileName");
  EXPECT_EQ(cl_->ParamPropertyName(1), "ActualDirectory");
  EXPECT_EQ(cl_->ParamPropertyName(2), "");
  EXPECT_EQ(cl_->GetPropertyText("ByDDE"), "True");
  EXPECT_NE(NemorClasses().FindClass("TCommandLine"), nullptr);
  EXPECT_NE(NemorClasses().FindClass("TVar"), nullptr);
  TOwnerEntity* vars = cl_->Vars();
  // The variables live in a child of the interpreter named "VAR:".
  EXPECT_EQ(vars, cl_->FindElementByName("VAR:"));
}

// Result = Name + "|" + Text + Suffix; Text and Suffix take positions 0 and 1.
class TEcho : public TResultTool {
  LESTRA_CLASS(TEcho, TResultTool)
  std::string text, suffix;
  // Positions 0 and 1 take Text and Suffix; any other position names no property, so that argument
  // sets nothing.
  std::string ParamPropertyName(int position) override {
    return position == 0 ? "Text" : position == 1 ? "Suffix" : "";
  }
  // The result starts with the tool's name, so a named Name argument renames the tool:
  // Echo(Name:'abc') gives "abc|".
  void DoIt() override { result = Name() + "|" + text + suffix; }
};
LESTRA_PROPERTIES(TEcho) {
  // Each property uses the same member for reading and writing.
  c.String<&TEcho::text, &TEcho::text>("Text");
  c.String<&TEcho::suffix, &TEcho::suffix>("Suffix");
}

// Output := Input; counts its runs.
class TPass : public TTool {
  LESTRA_CLASS(TPass, TTool)
  static inline int runs = 0;
  void DoIt() override {
    ++runs;
    // Hands its input on, so the path after a Pass() call continues at the same object.
    SetOutput(Input());
  }
};
LESTRA_PROPERTIES(TPass) {}

class ToolCallTest : public CommandLineTest {
 protected:
  // Runs once before the suite's tests and registers both classes globally; lines name them
  // without the T, as Echo and Pass.
  static void SetUpTestSuite() {
    RegisterNemorClass(TEcho::StaticClass());
    RegisterNemorClass(TPass::StaticClass());
  }
};

TEST_F(ToolCallTest, ArgumentsArePositionalOrNamed) {
  struct Case {
    const char* line;
    const char* result;
  } cases[] = {
      {"Echo()", "TEcho|"},
      {"ECHO('abc')", "TEcho|abc"},
      {"Echo(Name:'abc')", "abc|"},
      {"Echo( name : \" a \" , 'b')", " a |b"},
      {"Echo('a', Suffix:'s', 'ignored')", "TEcho|as"},
      {"Echo(\"x:y\")", "TEcho|x:y"},   // quoted: positional, colon and all
      {"Echo(p::x)", "TEcho|p::x"},       // a rest starting with ":" too
      {"Echo(Name)", "TEcho|TWorld"},     // an expression of the active element
      {"Echo(Text:ObjectModel.Name)", "TEcho|Object model"},
      {"Echo(Unknown:'x')", "TEcho|"},
  };
  for (const Case& c : cases) EXPECT_EQ(First(c.line), c.result) << c.line;
  Run("v:TElement");
  Run("v = FINDELEMENTBYNAME(Object model)");
  EXPECT_EQ(First("Echo(v.Name)"), "TEcho|Object model");
}

TEST_F(ToolCallTest, InputIsTheObjectAndOutputGoesOn) {
  EXPECT_EQ(First("ObjectModel.Pass().Name"), "Object model");
  EXPECT_EQ(First("Pass().Name"), "TWorld") << "without an object the active element";
  // Without parentheses, Pass is read as a path step, not a call.
  EXPECT_EQ(First("ObjectModel.Pass"), "0");
  // A class that is not a tool cannot be called as a function.
  EXPECT_EQ(First("OwnerEntity(x)"), "ERROR 2: Soubor , řádek.č.1:\r\n\"OwnerEntity(x)\"\r\r\n"
                                      "Chyba: chybná funkce: TOwnerEntity");
  // DOIT runs a tool held by a variable; CREATETOOL fills a technology.
  TPass::runs = 0;
  Run("p:TTool");
  Run("p = CREATE(Pass, p)");
  Run("p.DOIT()");
  Run("p.DOIT()");
  // Each DOIT on the variable runs the held tool once.
  EXPECT_EQ(TPass::runs, 2);
  Run("t:TTechnology");
  Run("t = CREATE(SeqTechnology, t)");
  EXPECT_EQ(Run("t.CREATETOOL(Pass, first).CREATETOOL(Echo)"), Texts{"0"});
  // The last declared variable, t, is the actual one.
  auto* technology = dynamic_cast<TTechnology*>(cl_->ActualVar()->Element());
  ASSERT_NE(technology, nullptr);
  ASSERT_EQ(technology->ToolCount(), 2);
  EXPECT_EQ(technology->ToolAt(0)->Name(), "first");
  EXPECT_EQ(technology->ToolAt(1)->Name(), "Echo") << "a2 is a1 as written";
  Run("p.FREE()");
  Run("t.FREE()");
}

TEST_F(ToolCallTest, TheInterpreterIsAToolToo) {
  EXPECT_EQ(cl_->ParamPropertyName(0), "FileName");
  // Input moves the active element, an empty one does not.
  Run("SELF.Input = ObjectModel");
  EXPECT_EQ(First("Name"), "Object model");
  // A second interpreter runs a line on its input.
  Run("c:TCommandLine");
  Run("c = CREATE(CommandLine, c)");
  // The second interpreter gets its line and input through properties and runs on the object
  // model.
  Run("c.Line = 'CREATEELEMENT(OwnerEntity, made)'");
  Run("c.Input = WORLD.ObjectModel");
  Run("c.DOIT()");
  EXPECT_NE(Model().FindElementByName("made"), nullptr);
  Run("c.FREE()");
  // Running itself ends instead of exhausting the stack.
  int errors = cl_->ErrorCount();
  Run("SELF.DOIT()");
  // Running itself counts as one error, and the active element set above is kept.
  EXPECT_EQ(cl_->ErrorCount(), errors + 1);
  EXPECT_EQ(First("Name"), "Object model");
}

class ScriptFileTest : public CommandLineTest {
 protected:
  ScriptFileTest() {
    dir_ = fs::temp_directory_path() /
           ("lestra_script_" + std::to_string(getpid()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));  // tests run in parallel
    fs::create_directories(dir_);
  }
  // The directory and every script in it are removed with the fixture.
  ~ScriptFileTest() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    // Binary mode writes the \r\n endings exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(ScriptFileTest, RunsLinesInOrderAndStopsAtTheFirstException) {
  cl_->SetByDDE(false);
  std::string path = Write("s.lsc",
                           "; a script\r\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, a)\r\n"
                           "\r\n"
                           "*\r\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, skipped)\r\n"
                           "*\r\n"
                           "FINDELEMENTBYNAME(x).Name = 'reported, the script goes on'\r\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, b)\r\n"
                           "ObjectModel.nothing.Name\r\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, never)\r\n");
  cl_->SetFileName(path);
  cl_->DoIt();
  Texts names;
  for (TElement* e : Model().Elements()) names.push_back(e->Name());
  EXPECT_EQ(names, (Texts{"a", "b"}));
  ASSERT_EQ(ui_.messages().size(), 2u);
  EXPECT_EQ(ui_.messages()[1], "Soubor " + path + ", řádek.č.9:\r\n\"ObjectModel.nothing.Name\"\r\r\n"
                               "Chyba: Nemohu nalézt element nothing");
  // After the run, the current line is empty and the line number is back at 0, while all ten lines
  // stay stored.
  EXPECT_EQ(cl_->Line(), "");
  EXPECT_EQ(cl_->LineNumber(), 0);
  EXPECT_EQ(cl_->ScriptLines().size(), 10u);
  // The lines persist: a second DoIt runs them again.
  cl_->DoIt();
  // The second run adds a and b again.
  EXPECT_EQ(Model().Count(), 4);
}

TEST_F(ScriptFileTest, MissingFilesAndActualDirectory) {
  cl_->SetFileName("nothing.lsc");
  cl_->DoIt();
  // A missing file is reported as error 1 with the name as given.
  EXPECT_EQ(cl_->Results(), Texts{"ERROR 1: Skriptový soubor nothing.lsc nenalezen !"});
  Write("Dir.LSC", "ObjectModel.CREATEELEMENT(OwnerEntity, fromdir)\n");
  cl_->SetActualDirectory(dir_.string());
  cl_->SetFileName("dir.lsc");  // names are matched without regard to case
  cl_->DoIt();
  EXPECT_NE(Model().FindElementByName("fromdir"), nullptr);
}

TEST_F(ScriptFileTest, CallRunsANestedScriptWithTheActiveElement) {
  Model().CreateElement("TOwnerEntity", "a");
  std::string inner = Write("inner.lsc",
                            "CREATEELEMENT(OwnerEntity, fromcall)\n"
                            "nothing.Name\n");
  Run("ACTIVEELEMENT = ObjectModel.a");
  Texts r = Run("CALL(" + inner + ").Name");
  // CALL runs the file on the active element a and then yields it, so the calling line reads a's
  // name.
  EXPECT_EQ(r, Texts{"a"}) << "the calling line goes on";
  auto* a = static_cast<TEntity*>(Model().GetElement(0));
  EXPECT_NE(a->FindElementByName("fromcall"), nullptr);
  // The nested interpreter reports its own error, as a message box.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_NE(ui_.messages()[0].find("Nemohu nalézt element nothing"), std::string::npos);
  // The nested script's error is counted on the calling interpreter as well.
  EXPECT_EQ(cl_->ErrorCount(), 1);
  // A script that calls itself ends instead of exhausting the stack.
  std::string self = (dir_ / "self.lsc").string();
  Write("self.lsc", "CALL(" + self + ")\n");
  Run("CALL(" + self + ")");
  // Self-calls are stopped with an error instead of recursing without end.
  EXPECT_GT(cl_->ErrorCount(), 1);
}

TEST_F(ScriptFileTest, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  // If the mark were kept, the declaration would not start the first line and the comment would
  // not be recognised, so r would be undeclared and the commented line would run.
  std::string declaration = Write("declaration.lsc", bom +
                                                         "r:TOwnerEntity\r\n"
                                                         "r = ObjectModel.\r\n"
                                                         "r.CREATEELEMENT(OwnerEntity, viaVariable)\r\n");
  std::string comment = Write("comment.lsc", bom +
                                                 "; FINDELEMENTBYNAME(x).Name = 'not run'\n"
                                                 "ObjectModel.CREATEELEMENT(OwnerEntity, afterComment)\n");
  cl_->SetFileName(declaration);
  cl_->DoIt();
  Run("CALL(" + comment + ")");
  // On failure, the results are printed to show which line went wrong.
  EXPECT_EQ(cl_->ErrorCount(), 0) << ::testing::PrintToString(cl_->Results());
  EXPECT_NE(Model().FindElementByName("viaVariable"), nullptr);
  EXPECT_NE(Model().FindElementByName("afterComment"), nullptr);
}

TEST_F(ScriptFileTest, SmartModeRunsOneLinePerMessage) {
  std::string path = Write("smart.lsc",
                           "ObjectModel.CREATEELEMENT(OwnerEntity, one)\n\n"
                           "ObjectModel.nothing.x\n"
                           "ObjectModel.CREATEELEMENT(OwnerEntity, two)\n");
  cl_->SetSmartMode(true);
  cl_->SetFileName(path);
  cl_->DoIt();
  // DoIt only starts the run and leaves the interpreter busy.
  EXPECT_TRUE(cl_->Busy());
  EXPECT_EQ(Model().Count(), 0) << "nothing runs before the message is delivered";
  // Without delivery (the program's world) the run stops after its start message.
  ProcessPostedMessages();
  EXPECT_EQ(Model().Count(), 0);
  // With delivery the lines run one per message; an exception ends the run.
  SetMessageDispatcher(&DispatchToWorld);
  cl_->DoIt();
  ProcessPostedMessages();
  SetMessageDispatcher(nullptr);
  EXPECT_EQ(Model().Count(), 1);
  EXPECT_FALSE(cl_->Busy());
  EXPECT_EQ(cl_->Line(), "");
  ASSERT_FALSE(cl_->Results().empty());
  EXPECT_NE(cl_->Results().back().find("řádek.č.3:"), std::string::npos);
}

}  // namespace
}  // namespace lestra::framework
