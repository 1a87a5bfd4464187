/*
 * Tests the code-list lookups on in-memory tables and the holder of named lists. NazevZCiselniku
 * returns the description of the first matching row, or a marked text when the table, the row or a
 * column is missing. HledejVCiselniku moves the table cursor to a hit, JeVCiselniku answers yes or
 * no, and tciselnik resolves each list by property name. The holder tries a list's own file once
 * through a replaceable opener, or takes a table handed to it directly.
 */
#include "forest/ciselnik.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "memory_table.h"
#include "framework/class_info.h"
#include "framework/property.h"
#include "platform/codepage.h"
#include "platform/home.h"

namespace lestra::forest {
namespace {

// The columns are "Kod" and "POPIS"; lookups by "KOD" and "popis" show that column names match
// regardless of case.
void fill(TMemoryTable& t, std::vector<std::vector<std::string>> rows) {
  t.columns = {"Kod", "POPIS"};
  t.rows = std::move(rows);
}

TEST(Ciselnik, LookupFindsTheFirstRowIgnoringCaseWithoutTrimming) {
  TMemoryTable t;
  // "A1" and "a1" both match "a1" without case; the earlier row wins, so the answer is "první".
  fill(t, {{"B2", "druhý"}, {"A1", "první"}, {"a1", "zase první"}, {"č3", "třetí"}});
  struct Case {
    std::string code, expected;
  } cases[] = {
      {"a1", "první"},     {"A1", "první"},   {"Č3", "třetí"},
      {" a1", "*zz2* a1"}, {"", "*zz2*"},     {"X9", "*zz2*X9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NazevZCiselniku(&t, "KOD", c.code, true, "popis"), c.expected) << c.code;
  // The six lookups open the closed table only once.
  EXPECT_EQ(t.opens, 1) << "a closed list is opened once";
  // A null table gives "*zz1*" plus the code.
  EXPECT_EQ(NazevZCiselniku(nullptr, "Kod", "A1", true, "POPIS"), "*zz1*A1");
}

TEST(Ciselnik, TheTableStaysOnTheHitOrReturnsToItsRow) {
  TMemoryTable t;
  fill(t, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
  t.Open();
  // With the cursor on row 2, a miss puts it back on row 2, and a hit leaves it on the hit, row 1.
  t.pos = 2;
  EXPECT_FALSE(HledejVCiselniku(t, "Kod", "X", true));
  EXPECT_EQ(t.pos, 2u);
  EXPECT_TRUE(HledejVCiselniku(t, "Kod", "b", true));
  EXPECT_EQ(t.pos, 1u);
  // With case, the plain walk.
  EXPECT_FALSE(HledejVCiselniku(t, "Kod", "c", false));
  EXPECT_EQ(t.pos, 1u);
  EXPECT_TRUE(HledejVCiselniku(t, "Kod", "C", false));
  EXPECT_EQ(t.pos, 2u);
}

TEST(Ciselnik, TheIndexFollowsChangesOfTheRows) {
  TMemoryTable t;
  fill(t, {{"A", "staré"}});
  EXPECT_EQ(NazevZCiselniku(&t, "Kod", "B", true, "POPIS"), "*zz2*B");
  t.rows.insert(t.rows.begin(), {"B", "nové"});
  t.rows[1][1] = "změněné";
  // After the version is raised, the next lookup sees the inserted "B" row and the changed
  // description of "A".
  ++t.version;
  EXPECT_EQ(NazevZCiselniku(&t, "Kod", "B", true, "POPIS"), "nové");
  EXPECT_EQ(NazevZCiselniku(&t, "Kod", "A", true, "POPIS"), "změněné");
}

TEST(Ciselnik, MissingColumnsGiveTheStepReached) {
  TMemoryTable t;
  fill(t, {{"A1", "první"}});
  // A missing key column gives "i1" and a missing description column gives "i2", each followed by
  // "*zz3*" and the code, whether or not case is ignored.
  EXPECT_EQ(NazevZCiselniku(&t, "CISLO", "A1", true, "POPIS"), "i1*zz3*A1");
  EXPECT_EQ(NazevZCiselniku(&t, "Kod", "A1", true, "NAZEV"), "i2*zz3*A1");
  EXPECT_EQ(NazevZCiselniku(&t, "Kod", "A1", false, "NAZEV"), "i2*zz3*A1");
}

TEST(Ciselnik, JeVCiselniku) {
  TMemoryTable t;
  fill(t, {{"A1", "první"}});
  EXPECT_TRUE(JeVCiselniku(&t, "Kod", "a1", false, true));
  EXPECT_FALSE(JeVCiselniku(&t, "Kod", "a1", false, false));
  EXPECT_FALSE(JeVCiselniku(&t, "Kod", "B", true, true));
  // An empty code counts as present only when the fourth argument is true; a missing table or
  // column gives false.
  EXPECT_TRUE(JeVCiselniku(&t, "Kod", "", true, true));
  EXPECT_FALSE(JeVCiselniku(&t, "Kod", "", false, true));
  EXPECT_FALSE(JeVCiselniku(nullptr, "Kod", "A1", true, true));
  EXPECT_FALSE(JeVCiselniku(&t, "CISLO", "A1", true, true));
}

// The opener counts its calls; it never finds a file.
int g_openerCalls = 0;
// Every file tried must lie in a directory named CISELNIK, compared without case.
std::unique_ptr<TTable> countingOpener(const std::filesystem::path& file) {
  ++g_openerCalls;
  EXPECT_TRUE(platform::equalsIgnoreCase(file.parent_path().filename().string(), "CISELNIK")) << file;
  return nullptr;
}

// "Tb_LT" and "TB_LT" cost one call, because names match without case and a failed open is not
// retried. The two KU6 lists cost two more calls, and Tb_HS has no own file to try.
TEST(Ciselnik, OwnFilesAreTriedOncePerProperty) {
  SetTableFileOpener(&countingOpener);
  g_openerCalls = 0;
  tciselnik holder;
  EXPECT_EQ(holder.Table("Tb_LT"), nullptr);
  EXPECT_EQ(holder.Table("TB_LT"), nullptr);
  EXPECT_EQ(g_openerCalls, 1);
  EXPECT_EQ(holder.Table("tb_KU6a"), nullptr);
  EXPECT_EQ(holder.Table("tb_KU6b"), nullptr);
  EXPECT_EQ(g_openerCalls, 3) << "KU.DB is tried apart from KU6.DB";
  EXPECT_EQ(holder.Table("Tb_HS"), nullptr) << "only in the management-set directory";
  EXPECT_EQ(g_openerCalls, 3);

  TMemoryTable module;
  fill(module, {});
  holder.SetTable(tciselnik::SourceIndex("Tb_HS"), &module);
  EXPECT_EQ(holder.Table("Tb_HS"), &module);
  // The handed table is also reachable through the generic element-property lookup by the
  // lowercase name.
  EXPECT_EQ(framework::GetElementProperty(&holder, "tb_hs"), &module);
  // The opener is reset so later tests do not count into it.
  SetTableFileOpener(nullptr);
}

TEST(Ciselnik, EveryListIsATableProperty) {
  const auto& info = tciselnik::StaticClass();
  // All 52 sources are TTable-typed class properties, and each has a module file, an own file or
  // both.
  EXPECT_EQ(tciselnik::Sources().size(), 52u);
  for (const auto& s : tciselnik::Sources()) {
    const auto* p = info.FindProperty(s.property);
    ASSERT_NE(p, nullptr) << s.property;
    EXPECT_EQ(p->kind, framework::TypeKind::tkClass) << s.property;
    EXPECT_EQ(p->PropertyClass(), &TTable::StaticClass()) << s.property;
    EXPECT_TRUE(s.moduleFile != nullptr || s.ownFile != nullptr) << s.property;
  }
}

}  // namespace
}  // namespace lestra::forest
