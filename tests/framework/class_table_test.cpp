// Every framework class's record against its property table: names, kinds,
// access and saving, in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "class_table.h"
#include "framework/class_registry.h"
#include "framework/element.h"
#include "framework/message.h"
#include "framework/model_file.h"

namespace lestra::framework {
namespace {

using test::ClassTable;
using namespace test::table;

// Returns one table per framework class. The vector is built on the first call and kept in a
// function-local static, so the parameterized instantiation and EveryClassHasATable read the same
// rows. Each table names a class and lists, in the order the class reports them, only the
// properties it adds to its parent's record or replaces in it.
const std::vector<ClassTable>& FrameworkTables() {
  // An empty row list, as for TNameElement or TSave, means the class's record must equal its
  // parent's exactly. A row whose name the parent already has, such as a Value or Result row in a
  // subclass, replaces the parent's entry at the parent's position instead of being appended.
  // Properties built from Ref name the referenced class, which Describe compares with the class
  // the reflected property reports. Many rows are write-only and not saved, such as NextElement,
  // ElementToFree, NewToolName or NextLine.
  static const std::vector<ClassTable> tables = {
    // Elements
    {"TElement",
     {
      {"ID", kInteger, kRW, kNo},
      {"Name", kString, kRW, kWhenSet},
      {"OwnersCount", kInteger, kR, kNo},
      {"Size", kInteger, kR, kNo},
      {"WholeSize", kInteger, kR, kNo}}},
    {"TNameElement", {}},
    {"TOwnerElement", {}},
    {"TEntity",
     {
      {"NextElement", Ref("TElement"), kW, kNo},
      {"ElementToFree", Ref("TElement"), kW, kNo},
      {"ElementToRemove", Ref("TElement"), kW, kNo},
      {"AddAllFrom", Ref("TElement"), kW, kNo},
      {"WholeCount", kInteger, kR, kNo},
      {"Count", kInteger, kR, kNo},
      {"LastIndex", kInteger, kR, kNo}}},
    {"TNameEntity", {}},
    {"TOwnerEntity", {}},
    {"TEnvelopeEntity", {}},
    {"TNemorMessage",
     {
      {"Message", kInteger, kRW, kYes},
      {"Sender", Ref("TElement"), kRW, kYes},
      {"Receiver", Ref("TElement"), kRW, kYes},
      {"Data", Ref("TElement"), kRW, kYes},
      {"KillData", kBoolean, kRW, kYes},
      {"Time", kFloat, kRW, kYes},
      {"PostIt", kInteger, kW, kNo},
      {"SendIt", kInteger, kW, kNo}}},
    {"TNemorTextMessage", {{"Text", kString, kRW, kYes}}},
    {"TQuickEntity", {}},
    {"TAliases", {}},
    {"TAliasElement", {}},
    // Reflection
    {"TNemorClasses",
     {
      {"ShowProperties", kBoolean, kRW, kYes},
      {"SortByName", kBoolean, kRW, kYes}}},
    {"TNemorClass",
     {
      {"ElementClassName", kString, kR, kNo},
      {"AncestorClassName", kString, kR, kNo},
      {"PropCount", kInteger, kR, kNo}}},
    {"TNemorClassProperty",
     {
      {"PropIndex", kInteger, kRW, kYes},
      {"TypeKind", Enum("TTypeKind"), kRW, kYes},
      {"LostProperty", kBoolean, kRW, kYes}}},
    {"TNemorInstance", {}},
    {"TProperties", {}},
    {"TDynamicProperties", {}},
    // Model files
    {"TNemorSaver", {{"FileName", kString, kRW, kYes}}},
    {"TStreamSaver", {}},
    {"TNemorLoader", {{"FileName", kString, kRW, kYes}}},
    {"TStreamLoader", {}},
    {"TSave", {}},
    {"TLoad", {}},
    {"TSaver", {}},
    {"TLoader", {}},
    // World and metadata
    {"TWorld",
     {
      {"ObjectClasses", Ref("TOwnerEntity"), kRW, kYes},
      {"SystemRegister", Ref("TSystemRegister"), kRW, kYes},
      {"ObjectModel", Ref("TObjectModel"), kRW, kYes},
      {"MainTool", Ref("TTechnology"), kRW, kYes},
      {"Application", Ref("TElement"), kR, kNo},
      {"ApplicExeName", kString, kR, kNo},
      {"ApplicDir", kString, kR, kNo},
      {"ApplicHelpFile", kString, kRW, kYes},
      {"ApplicHint", kString, kRW, kYes},
      {"ApplicTitle", kString, kRW, kYes},
      {"ApplicShowHint", kBoolean, kRW, kYes},
      {"ApplicHintColor", kInteger, kRW, kYes},
      {"ApplicHintPause", kInteger, kRW, kYes},
      {"ApplicMainForm", Ref("TElement"), kR, kNo}}},
    {"TObjectModel", {}},
    {"TSystemRegister",
     {
      {"Images", Ref("TOwnerEntity"), kR, kNo},
      {"Cursors", Ref("TOwnerEntity"), kR, kNo},
      {"ClassModels", Ref("TRegisterClassModels"), kR, kNo}}},
    {"TModelItems", {}},
    {"TInheritanceModel",
     {
      {"Items", Ref("TModelItems"), kR, kNo},
      {"NoItems", kBoolean, kR, kNo},
      {"NextItem", Ref("TInheritanceModel"), kW, kNo},
      {"ElementClassName", kString, kRW, kYes}}},
    {"TInheritanceModelEntity",
     {
      {"ItemClassName", kString, kRW, kYes},
      {"ActualItem", Ref("TInheritanceModel"), kR, kNo},
      {"Error", kInteger, kRW, kNo},
      {"IsError", kBoolean, kR, kNo},
      {"NewClassName", kString, kW, kNo},
      {"FindClassName", kString, kW, kNo},
      {"ActualClassName", kString, kRW, kNo},
      {"DeleteActualItem", kBoolean, kW, kNo}}},
    {"TRegisterClassModels",
     {
      {"ActualClassModel", Ref("TRegisterClassModel"), kR, kNo}}},
    {"TRegisterClassModel",
     {
      {"Alias", kString, kRW, kYes},
      {"ImageIndex", kInteger, kRW, kYes},
      {"ImageSelectedIndex", kInteger, kRW, kYes},
      {"Editor", kString, kRW, kYes},
      {"Interpret", kString, kRW, kYes},
      {"SubClass", kString, kRW, kYes},
      {"PropertyModels", Ref("TOwnerEntity"), kR, kNo},
      {"Shell", Ref("TOwnerEntity"), kR, kNo}}},
    {"TRegisterPropertyModel",
     {
      {"Alias", kString, kRW, kYes},
      {"ImageIndex", kInteger, kRW, kYes},
      {"Editor", kString, kRW, kYes}}},
    {"TElementModel",
     {
      {"ElementClassName", kString, kRW, kYes},
      {"AttachToPropertyName", kString, kRW, kYes},
      {"Alias", kString, kRW, kYes},
      {"Comment", kString, kRW, kYes},
      {"ImageIndex", kInteger, kRW, kYes},
      {"ModelProperties", Ref("TOwnerEntity"), kR, kNo},
      {"ModelElements", Ref("TOwnerEntity"), kR, kNo},
      {"Images", Ref("TOwnerEntity"), kR, kNo},
      {"NoModelProperties", kBoolean, kR, kNo},
      {"NoModelElements", kBoolean, kR, kNo},
      {"NoImages", kBoolean, kR, kNo},
      {"LastPropertyModel", Ref("TElement"), kR, kNo},
      {"NewPropertyName", kString, kW, kNo},
      {"NewElementName", kString, kW, kNo},
      {"NewImage", kString, kW, kNo}}},
    {"TPropertyModel",
     {
      {"Alias", kString, kRW, kYes},
      {"Value", kString, kRW, kYes}}},
    {"TToolModel",
     {
      {"DynamicTool", kBoolean, kRW, kYes},
      {"ModelTools", Ref("TOwnerEntity"), kR, kNo},
      {"NoModelTools", kBoolean, kR, kNo},
      {"LastToolModel", Ref("TElement"), kR, kNo},
      {"NewToolName", kString, kW, kNo}}},
    // Values and string lists
    {"TTypeElement",
     {
      {"Typ", Enum("TType"), kR, kNo},
      {"TypeAsString", kString, kR, kNo},
      {"AsByte", kInteger, kRW, kNo},
      {"AsInteger", kInteger, kRW, kNo},
      {"AsChar", kChar, kRW, kNo},
      {"AsString", kString, kRW, kNo},
      {"AsFloat", kFloat, kRW, kNo},
      {"AsBoolean", kBoolean, kRW, kNo},
      {"Text", kString, kRW, kNo},
      {"UpperName", kString, kR, kNo}}},
    {"TBooleanElement",
     {
      {"Value", kBoolean, kRW, kYes}}},
    {"TCharElement", {}},
    {"TByteElement", {}},
    {"TFloatElement", {}},
    {"TStringElement",
     {
      {"Value", kString, kRW, kYes},
      {"NameIsValue", kString, kRW, kNo}}},
    {"TPathElement", {}},
    {"TIntegerElement",
     {
      {"Value", kInteger, kRW, kYes}}},
    {"TPointerElement", {}},
    {"TStringListElement",
     {
      {"NextValue", kString, kW, kNo},
      {"NextName", kString, kW, kNo},
      {"NextNameIsValue", kString, kW, kNo},
      {"LoadFromFile", kString, kW, kNo},
      {"SaveToFile", kString, kW, kNo},
      {"NextStringList", kString, kW, kNo}}},
    {"TPropertyList",
     {
      {"Element", Ref("TElement"), kW, kNo},
      {"Catenation", kString, kR, kNo},
      {"Delimiter", kString, kRW, kYes}}},
    {"TIntegerListElement", {}},
    {"TTickElement",
     {
      {"Interval", kInteger, kRW, kYes},
      {"Pause", kBoolean, kRW, kYes},
      {"Alarm", kBoolean, kR, kNo}}},
    {"TTimeElement",
     {
      {"Interval", kString, kRW, kYes},
      {"MultiAlarm", kBoolean, kRW, kYes},
      {"AlarmCount", kInteger, kR, kNo},
      {"Alarm", kBoolean, kR, kNo}}},
    {"TMemoryElement",
     {
      {"AlocatedMemory", kFloat, kR, kNo},
      {"AvailMemory", kFloat, kR, kNo},
      {"MemoryLoad", kInteger, kR, kNo},
      {"TotalPhys", kFloat, kR, kNo},
      {"AvailPhys", kFloat, kR, kNo},
      {"TotalPageFile", kFloat, kR, kNo},
      {"AvailPageFile", kFloat, kR, kNo},
      {"TotalVirtual", kFloat, kR, kNo},
      {"AvailVirtual", kFloat, kR, kNo}}},
    // Tools, technologies and recursors
    {"TTool",
     {
      {"Input", Ref("TElement"), kRW, kNo},
      {"Output", Ref("TElement"), kRW, kNo},
      {"Busy", kBoolean, kRW, kNo},
      {"Idle", kBoolean, kRW, kNo},
      {"InProgress", kBoolean, kRW, kNo},
      {"BreakWork", kBoolean, kRW, kNo},
      {"DynamicTool", kBoolean, kRW, kYes},
      {"SelfModel", Ref("TToolModel"), kRW, kNo},
      {"Error", kInteger, kRW, kNo},
      {"NextParameter", Ref("TElement"), kW, kNo}}},
    {"TResultTool",
     {
      {"Result", kString, kRW, kYes}}},
    {"TBooleanTool",
     {
      {"Result", kBoolean, kRW, kYes}}},
    {"TParameters", {}},
    {"TTools", {}},
    {"TProgressMessage",
     {
      {"ProcessName", kString, kRW, kYes},
      {"MinProgress", kInteger, kRW, kYes},
      {"MaxProgress", kInteger, kRW, kYes},
      {"Progress", kInteger, kRW, kYes}}},
    {"TTechnology",
     {
      {"ActiveTool", Ref("TTool"), kRW, kNo},
      {"ToolToAdd", Ref("TTool"), kW, kNo},
      {"ToolToRemove", Ref("TTool"), kW, kNo},
      {"ToolToFree", Ref("TTool"), kW, kNo},
      {"NewToolByModel", Ref("TToolModel"), kW, kNo}}},
    {"TSeqTechnology", {}},
    {"TSelectTechnology",
     {
      {"ElseTool", Ref("TTool"), kRW, kYes},
      {"SelIndex", kInteger, kRW, kYes}}},
    {"TRecursor",
     {
      {"NotInside", kBoolean, kRW, kYes},
      {"Level", kInteger, kRW, kYes}}},
    {"TRecursorWithTools",
     {
      {"BeforeTool", Ref("TTool"), kRW, kYes},
      {"AfterTool", Ref("TTool"), kRW, kYes},
      {"QGoInsideTool", Ref("TTool"), kRW, kYes}}},
    {"TGroupper",
     {
      {"Criterion", Ref("TEntity"), kRW, kYes},
      {"OwnerClass", kString, kRW, kYes},
      {"NextAssigment", kString, kW, kNo},
      {"DoItEmpty", kBoolean, kRW, kYes}}},
    {"TPropsAndClass",
     {
      {"OwnerClassName", kString, kRW, kYes},
      {"SocketName", kString, kRW, kYes},
      {"SocketClassName", kString, kRW, kYes}}},
    {"TIniFileTool",
     {
      {"FileName", kString, kRW, kYes},
      {"Section", kString, kRW, kYes},
      {"Ident", kString, kRW, kYes},
      {"DefaultValue", kString, kRW, kYes},
      {"PreSetStringListElement", Ref("TStringListElement"), kRW, kNo},
      {"Value", kString, kRW, kNo},
      {"IdentsElement", Ref("TStringListElement"), kR, kNo},
      {"ValuesElement", Ref("TStringListElement"), kRW, kNo}}},
    {"TExplorer",
     {
      {"Modal", kBoolean, kRW, kYes},
      {"ShowOwners", kBoolean, kRW, kYes},
      {"DontShowList", kBoolean, kRW, kYes},
      {"Left", kInteger, kRW, kYes},
      {"Top", kInteger, kRW, kYes},
      {"Width", kInteger, kRW, kYes},
      {"Height", kInteger, kRW, kYes},
      {"Caption", kString, kRW, kYes}}},
    // Interpreters and devices
    {"TInterpret",
     {
      {"Device", Ref("TDevice"), kRW, kNo},
      {"NextSubInterpret", Ref("TTool"), kW, kNo}}},
    {"TDevice", {}},
    {"T_Page", {}},
    {"TPageProjection",
     {
      {"Scale", kFloat, kRW, kYes}}},
    {"TTextFileDevice",
     {
      {"FileName", kString, kRW, kYes}}},
    {"TMemoFormDevice",
     {
      {"Left", kInteger, kRW, kYes},
      {"Top", kInteger, kRW, kYes},
      {"Width", kInteger, kRW, kYes},
      {"Height", kInteger, kRW, kYes},
      {"Caption", kString, kRW, kYes}}},
    {"TDeviceTool",
     {
      {"Device", Ref("TDevice"), kRW, kNo},
      {"Scale", kFloat, kRW, kYes}}},
    {"TCanvasDevice", {}},
    {"TPrintDevice",
     {
      {"Title", kString, kRW, kYes}}},
    {"TBitmapDevice", {}},
    {"TTileDevice",
     {
      {"MemoryTile", kInteger, kR, kNo}}},
    // The script interpreter
    {"TCommandLine",
     {
      {"Line", kString, kRW, kYes},
      {"NextLine", kString, kW, kNo},
      {"ActualDirectory", kString, kRW, kYes},
      {"FileName", kString, kRW, kYes},
      {"Vars", Ref("TOwnerEntity"), kR, kNo},
      {"ActualVar", Ref("TVar"), kRW, kYes},
      {"ByDDE", kBoolean, kRW, kYes},
      {"SmartMode", kBoolean, kRW, kYes}}},
    {"TVar",
     {
      {"Element", Ref("TElement"), kRW, kYes}}},
  };
  // The vector lives until the program ends, so the string_views of names and types, which point
  // into string literals, stay valid for every parameterized test.
  return tables;
}

// Every registered framework class, and the classes the registry leaves out.
std::map<std::string, const ClassInfo*, std::less<>> FrameworkClasses() {
  // A registry of its own is filled by RegisterFrameworkClasses, so the map reflects only what
  // that call registers.
  TNemorClasses registry;
  RegisterFrameworkClasses(registry);
  std::map<std::string, const ClassInfo*, std::less<>> classes;
  // Registry elements that are not TNemorClass records fail the As cast and are skipped; each
  // record adds its name mapped to the ClassInfo it is bound to.
  for (TElement* e : registry.Elements())
    if (auto* record = e->As<TNemorClass>()) classes[record->Name()] = record->BoundClass();
  // These classes are added by name from their static class records. Since the map is keyed by
  // name, a class the registry already holds would be overwritten rather than duplicated.
  for (const ClassInfo* c : {&TQuickEntity::StaticClass(), &TAliases::StaticClass(),
                             &TAliasElement::StaticClass(), &TNemorTextMessage::StaticClass(),
                             &TNemorSaver::StaticClass(), &TStreamSaver::StaticClass(),
                             &TNemorLoader::StaticClass(), &TStreamLoader::StaticClass()})
    classes[std::string(c->Name())] = c;
  // The std::less<> comparator lets find take the table's string_view directly, without building a
  // std::string.
  return classes;
}

// One test instance per ClassTable; each parameter is a full class table.
class FrameworkClassTable : public ::testing::TestWithParam<ClassTable> {};

TEST_P(FrameworkClassTable, RecordMatchesTheTable) {
  // The class map is built once, on the first instance that runs, and reused by every later one.
  static const auto classes = FrameworkClasses();
  auto it = classes.find(GetParam().name);
  // ASSERT stops this instance before the end iterator could be dereferenced, and names the table
  // whose class is unknown.
  ASSERT_NE(it, classes.end()) << GetParam().name << " is not a framework class";
  test::ExpectRecordMatches(*it->second, GetParam());
}

// Each instance is named after its class. gtest allows only letters, digits and underscores in
// such names, which T_Page meets, and the names must be unique, so no class may have two tables.
INSTANTIATE_TEST_SUITE_P(Classes, FrameworkClassTable, ::testing::ValuesIn(FrameworkTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameworkClassTables, EveryClassHasATable) {
  // The reverse direction: together with the assertion in RecordMatchesTheTable, every table has a
  // class and every class has a table.
  for (const auto& [name, c] : FrameworkClasses()) {
    bool found = false;
    // Searches all tables for each class, which is quadratic but small.
    for (const ClassTable& table : FrameworkTables()) found = found || table.name == name;
    EXPECT_TRUE(found) << name << " has no table";
  }
}

}  // namespace
}  // namespace lestra::framework
