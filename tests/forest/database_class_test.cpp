// Browsing wrappers over code lists held in memory: rows as reused elements,
// moving by difference, the holder's wrappers and a wrapper without a source.
#include "forest/database_class.h"

#include <gtest/gtest.h>

#include <memory>

#include "forest/ciselnik.h"
#include "framework/identity.h"
#include "memory_table.h"
#include "platform/scripted_port.h"

namespace lestra::forest {
namespace {

using platform::ScriptedPort;
using platform::ScopedUi;

// Each test gets a fresh four-row list with KOD and POPIS columns, plus an empty holder. Members
// are built in declaration order, so the port exists before the scoped UI that takes it. On
// teardown they go in reverse, so the holder, which may keep a pointer to list, is destroyed
// before list.
class DatabaseClassTest : public ::testing::Test {
 protected:
  DatabaseClassTest() {
    list.columns = {"KOD", "POPIS"};
    list.rows = {{"1", "jedna"}, {"2", "dva"}, {"3", "tři"}, {"4", "čtyři"}};
  }
  // GetElement hands back the base element type. A null result for an out-of-range row passes
  // through the cast unchanged.
  TVirtualElement* Row(TDatabaseClass& w, int i) {
    return static_cast<TVirtualElement*>(w.GetElement(i));
  }
  ScriptedPort port;
  ScopedUi scoped{port};
  TMemoryTable list;
  tciselnik holder;
};

TEST_F(DatabaseClassTest, TheHoldersWrapperShowsEachRowByNameAndKey) {
  holder.SetTable(tciselnik::SourceIndex("Tb_LT"), &list);
  // Reading the property makes the wrapper on its first read. The text it returns is the wrapper's
  // element identity, which the next lines compare against.
  const std::string read = holder.GetPropertyText("Tb_LTClass");
  TDatabaseClass* w = holder.Wrapper(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(read, std::to_string(framework::ElementIdentity(w))) << "the property is the wrapper";
  EXPECT_EQ(w, holder.Wrapper(0)) << "made once";
  EXPECT_EQ(w->Name(), "LT");
  EXPECT_GE(holder.IndexOfElement(w), 0) << "listed with the holder";
  EXPECT_EQ(w->DataSourcePath(), "memory");
  EXPECT_EQ(w->DataSource(), "list");
  EXPECT_EQ(w->DataSourceType(), TDSType::dsTable);
  EXPECT_EQ(w->AdressField(), "KOD");
  // RecordSize counts rows and PropertyCount counts columns, which is four and two for this list.
  EXPECT_EQ(w->RecordSize(), 4);
  EXPECT_EQ(w->PropertyCount(), 2);

  // Forward, back and forward again, with the cursor moved by a lookup in
  // between: every step lands on its own row.
  struct Step {
    int row;
    const char* name;
  } steps[] = {{0, "1"}, {2, "3"}, {3, "4"}, {1, "2"}, {2, "3"}, {2, "3"}, {0, "1"}};
  TVirtualElement* first = Row(*w, 0);
  for (const Step& s : steps) {
    TVirtualElement* e = Row(*w, s.row);
    ASSERT_NE(e, nullptr) << s.row;
    EXPECT_EQ(e, first) << "one element is reused";
    EXPECT_EQ(e->Name(), s.name);
    // The address is the key column's value followed by a semicolon, so row 2 gives "3;".
    EXPECT_EQ(e->ElementAdress(), std::string(s.name) + ";");
    EXPECT_EQ(e->PropertyCount(), 2);
    EXPECT_EQ(NazevZCiselniku(&list, "KOD", "4", true, "POPIS"), "čtyři");
  }
  // Valid rows are 0 to 3, so both 4 and -1 give no element.
  EXPECT_EQ(Row(*w, 4), nullptr);
  EXPECT_EQ(Row(*w, -1), nullptr);
  EXPECT_EQ(Row(*w, 1)->Name(), "2") << "after running off the end";
  EXPECT_TRUE(port.errors().empty());
}

// Once another entity holds the reused element, the wrapper makes a fresh one for the next row
// instead of overwriting it, and that fresh one is then reused. With two address fields, the
// address is each value followed by ";", here "2;dva;". NameField POPIS makes the description the
// element's name.
TEST_F(DatabaseClassTest, ATakenElementStaysWithItsNewOwner) {
  TDatabaseClass w;
  w.SetAdressField("KOD;POPIS");
  w.SetNameField("POPIS");
  holder.SetTable(tciselnik::SourceIndex("Tb_LT"), &list);
  w.BindCodeList(holder, tciselnik::SourceIndex("Tb_LT"));
  TVirtualElement* taken = Row(w, 1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->ElementAdress(), "2;dva;");
  framework::TEntity keeper;
  keeper.SetNextElement(taken);
  TVirtualElement* next = Row(w, 2);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, taken);
  EXPECT_EQ(taken->Name(), "dva");
  EXPECT_EQ(next->Name(), "tři");
  EXPECT_EQ(Row(w, 3), next) << "the new one is reused in turn";
}

// ElementRef turns false when its element is freed. Freeing the holder frees the HS wrapper, while
// the LT wrapper, also held by keeper, survives without rows.
TEST_F(DatabaseClassTest, WrappersGoWithTheHolderUnlessHeldElsewhere) {
  auto own = std::make_unique<tciselnik>();
  own->SetTable(tciselnik::SourceIndex("Tb_HS"), &list);
  framework::ElementRef lt(own->Wrapper(0));
  framework::ElementRef hs(own->Wrapper(35));
  ASSERT_TRUE(lt && hs);
  EXPECT_EQ(static_cast<TDatabaseClass*>(hs.get())->Name(), "HS");
  EXPECT_EQ(static_cast<TDatabaseClass*>(hs.get())->AdressField(), "CISLO_HS");
  framework::TEntity keeper;
  keeper.SetNextElement(lt.get());
  own.reset();
  EXPECT_FALSE(hs) << "freed with the holder";
  EXPECT_TRUE(lt) << "kept by its other holder";
  EXPECT_EQ(static_cast<TDatabaseClass*>(lt.get())->GetElement(0), nullptr)
      << "its holder is gone: no rows, no crash";
}

// Each source type names the missing source with its own suffix after the wrapper's name: _DB,
// _ODBC or _SQL. The path and file are joined with "/". Two row reads and a size read still give
// one error and one beep per wrapper. clearCalls starts each case fresh.
TEST_F(DatabaseClassTest, NoDataSourceBeepsReportsOnceAndDeliversNoChild) {
  struct Case {
    TDSType type;
    const char* message;
  } cases[] = {
      {TDSType::dsTable, "Není k dispozici zdroj dat Seznam_DB: /nikde/CIS_X.DB"},
      {TDSType::dsODBCText, "Není k dispozici zdroj dat Seznam_ODBC: /nikde/CIS_X.DB"},
      {TDSType::dsQuery, "Není k dispozici zdroj dat Seznam_SQL: /nikde/CIS_X.DB"},
  };
  for (const Case& c : cases) {
    port.clearCalls();
    TDatabaseClass w;
    w.SetName("Seznam");
    w.SetDataSourcePath("/nikde");
    w.SetDataSource("CIS_X.DB");
    w.SetDataSourceType(c.type);
    EXPECT_EQ(w.GetElement(0), nullptr);
    EXPECT_EQ(w.GetElement(1), nullptr);
    EXPECT_EQ(w.RecordSize(), 0);
    EXPECT_EQ(port.errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(port.texts(platform::UiCall::Kind::Beep).size(), 1U);
  }
}

// A key column absent from the list gives no row and one error naming the wrapper and the column.
TEST_F(DatabaseClassTest, AMissingKeyColumnIsReportedNotACrash) {
  TDatabaseClass w;
  w.SetName("HS");
  w.SetAdressField("CISLO_HS");
  w.SetNameField("KOD");
  holder.SetTable(0, &list);
  w.BindCodeList(holder, 0);
  EXPECT_EQ(w.GetElement(0), nullptr);
  EXPECT_EQ(port.errors(), std::vector<std::string>{"HS: no column CISLO_HS"});
}

// DR_ZKR joins the row's species columns with "&", skipping empty and blank cells, so row 21 gives
// SM, BK, JD and MD. LT_SLT goes through ForestTypesOfMixture, so " 3B  3D 3H." loses its trailing
// dot and "4K" becomes "4".
TEST_F(DatabaseClassTest, MixtureRowsGiveTheirSpeciesAndForestTypes) {
  TMemoryTable mel;
  mel.columns = {"Cislo_HS", "LT", "Mel_DR1", "Mel_DR2", "Mel_DR3", "Mel_DR4", "Mel_DR5",
                 "Mel_DR6",  "Mel_DR7", "Mel_DR8", "Mel_DR9", "Mel_DR10"};
  mel.rows = {
      {"21", " 3B  3D 3H.", "SM", "BK", "", "JD", " ", "", "", "", "", "MD"},
      {"23", "4K", "BO", "", "", "", "", "", "", "", "", ""},
  };
  holder.SetTable(tciselnik::SourceIndex("TB_Mel_Drev"), &mel);
  auto* w = holder.Wrapper(39)->As<TDatabaseMel_DrevClass>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Name(), "Mel_Drev");
  EXPECT_EQ(w->DR_ZKR(), "SM&BK&JD&MD") << "the first row before any is visited";
  EXPECT_EQ(w->LT_SLT(), "3B&3D&3H");
  ASSERT_NE(w->GetElement(1), nullptr);
  EXPECT_EQ(w->GetElement(1)->Name(), "23");
  EXPECT_EQ(w->GetPropertyText("DR_ZKR"), "BO");
  EXPECT_EQ(w->GetPropertyText("LT_SLT"), "4");
}

// Trimming comes before dropping. "3B 4C Č " trims to "3B 4C Č", loses Č and splits into 3B&4C;
// dropping first would have removed only the space. "x" drops to nothing. "3B 4Č" keeps "4", so Č
// is removed whole.
TEST(ForestTypesOfMixture, TrimsDropsTheLastCharacterAndJoinsWithAmpersands) {
  struct Case {
    const char* lt;
    const char* expected;
  } cases[] = {
      {"", ""},           {"x", ""},           {" 3B 4C ,", "3B&4C"},
      {"3B   4C  5D;", "3B&4C&5D"}, {"3B 4Č", "3B&4"}, {"3B 4C Č ", "3B&4C"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForestTypesOfMixture(c.lt), c.expected) << c.lt;
}

}  // namespace
}  // namespace lestra::forest
