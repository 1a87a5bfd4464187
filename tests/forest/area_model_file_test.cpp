// A stand with stand groups, parcel parts, non-stand areas, owner numbers and
// keyed lists goes through a model file and comes back with every saved value.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "area_test_support.h"
#include "forest/keyed_lists.h"
#include "forest/model_file.h"
#include "forest/neporostni.h"
#include "forest/porostni_skupina.h"
#include "framework/property.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using test::AreaTest;

// Same classes, names and children; equal texts of every saved property.
void ExpectSameTree(TElement* a, TElement* b, const std::string& path = "") {
  // ASSERT returns only from this call, so one missing child stops that branch while the caller
  // still compares the siblings; the path in the message shows which branch failed.
  ASSERT_NE(b, nullptr) << path;
  // The message label grows per level, for example "/3/1a" for a group under stand 3.
  const std::string here = path + "/" + a->Name();
  ASSERT_EQ(a->ClassType().Name(), b->ClassType().Name()) << here;
  EXPECT_EQ(a->Name(), b->Name()) << here;
  const framework::ClassInfo& c = a->ClassType();
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const framework::PropertyInfo& p = c.Property(i);
    // Properties that cannot be both read and written, or are not stored on this instance, are
    // left out of the comparison.
    if (!p.hasGetter || !p.hasSetter || !p.IsStoredOn(*a)) continue;
    // Child objects held in class-typed properties are not compared as text; the children are
    // compared by the recursion below.
    if (p.kind == framework::TypeKind::tkClass) continue;
    // A set notes its previous member again as the read adds its members.
    if (p.name == "JmenoStarehoPrvku") continue;
    // The same index i is valid on b because the class names were asserted equal above.
    EXPECT_EQ(framework::GetPropertyValueTextAt(a, i), framework::GetPropertyValueTextAt(b, i))
        << here << "." << p.name;
  }
  // Only entities have children; for any other element the comparison ends after its properties.
  auto* ea = a->As<framework::TEntity>();
  auto* eb = b->As<framework::TEntity>();
  if (ea == nullptr) return;
  ASSERT_NE(eb, nullptr) << here;
  // The child counts must match before the pairwise recursion, which compares children in order by
  // index.
  ASSERT_EQ(ea->Count(), eb->Count()) << here;
  for (int i = 0; i < ea->Count(); ++i) ExpectSameTree(ea->GetElement(i), eb->GetElement(i), here);
}

// One stand gets two groups with a parcel part each, one non-stand area, one other land and one
// other area, plus categories, special statuses and an org level. It is saved, loaded and compared
// field by field.
TEST_F(AreaTest, StandWithGroupsAreasAndListsRoundTrips) {
  TPorostMoje stand;
  stand.SetPOR("3");
  for (const char* key : {"1a", "2"}) {
    auto* g = new TPorostniSkupinaMoje();
    stand.PorostniSkupinaMN()->SetNextElement(g);
    g->SetPropertyText("PSK", key);
    g->SetPropertyText("PSK_Nactene", key);
    // Decimal texts use a comma because the fixture sets ',' as the decimal separator.
    g->SetPropertyText("PSK_P", "1,234");
    g->SetPropertyText("PSK_P0", "1,5");
    g->SetPropertyText("PSK_V", "1,25");
    g->SetPropertyText("KVAL_P", "3");
    g->SetPropertyText("LT", "3k");
    g->SetPropertyText("SLT", "3K");
    g->SetPropertyText("PRIB_VZD", "250");
    g->SetPropertyText("DAN", "b");
    g->SetPropertyText("PSK_TEXT", "pozn. NMD:x DTO:y");
    g->SetPropertyText("SRAFA", "31006");
    // This value is set but is expected back as "0" below, so the tree comparison must not see it
    // as a stored property.
    g->SetPropertyText("Pl_Zasahu_P0135", "0,5");
    g->SetPropertyText("Proc_P0135", "12,5");
    g->SetPropertyText("LLES_URAD", "200012");
    g->SetPropertyText("KU_KOD", "654321");
    g->SetPropertyText("TypManag", "M");
    g->SetPropertyText("Zona1", "A");
    g->SetPropertyText("PouzivatPlochuJakoVymeru", "True");
    auto* part = new TCastParcely();
    g->CastParcelyMN()->SetNextElement(part);
    part->SetPropertyText("PAR_CIS", "123/4");
    part->SetPropertyText("CP_P0r", "0,25");
    part->SetPropertyText("PAR_P0r", "0,3");
  }
  // The non-stand area carries the owner-number text "5/7" and one parcel part left empty.
  auto* b = new TBezlesi();
  stand.BezlesiMN()->SetNextElement(b);
  b->SetPropertyText("BZL", "2");
  b->SetPropertyText("BZL_P", "0,4");
  b->SetPropertyText("BZL_DRUH", "5");
  b->SetPropertyText("BZL_VYUZ", "cesta");
  b->SetPropertyText("CISLO_TEL_BZL", "5/7");
  b->SetPropertyText("VLASTNIK", "212345");
  b->CastParcelyMN()->SetNextElement(new TCastParcely());
  auto* j = new TJinyPozemek();
  stand.JinyPozemekMN()->SetNextElement(j);
  j->SetPropertyText("JP", "1");
  j->SetPropertyText("JP_PUPFL", "A");
  j->SetPropertyText("INV_CIS_JP", "I-9");
  j->SetPropertyText("JP_V", "2,5");
  auto* o = new TOstatni();
  stand.OstatniMN()->SetNextElement(o);
  o->SetPropertyText("OP", "4");
  o->SetPropertyText("OP_VYUZ", "sklad");
  o->SetPropertyText("DRUH_POZ", "10");
  o->SetPropertyText("CISLO_TEL_OST", "8");
  stand.Kategorie1MN()->SetNovaKategorieVcetnePrekryvu("10/32a");
  stand.ZvlStMN()->SetNovaZvlStVcetnePrekryvu("29/4");
  // The first special-status member is marked as coming from the stand.
  stand.ZvlStMN()->GetElement(0)->SetPropertyText("Z_Porostu", "True");
  stand.Org_UrovenMN()->SetNovyPrvek("x");
  stand.Org_UrovenMN()->GetAktualniPrvek()->SetPropertyText("ORG_UROVEN", "12");

  lestra::test::TempDir dir;
  const std::string path = (dir / "Porost.NEM").string();
  // The message text is read only when the assertion fails, so index 0 exists whenever it is used.
  UlozDoBloku(&stand, path, 0);
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];
  // The loaded root is owned by the unique_ptr and freed at the end of the test.
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  ASSERT_NE(root, nullptr);
  ExpectSameTree(&stand, root.get());

  // Owner numbers written by their property before the set was read come back
  // once, not twice.
  auto* back = root->As<TPorost>();
  ASSERT_NE(back, nullptr);
  auto* b2 = back->BezlesiMN()->GetElement(0)->As<TBezlesi>();
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->GetPropertyText("CISLO_TEL_BZL"), "5/7");
  // "5/7" holds two owner numbers, so the loaded set must hold exactly 2, not a second copy of
  // each.
  EXPECT_EQ(b2->Nasobny_VlastnikMN()->GetPocetPrvku(), 2);
  // The loaded area has the same number of children as the original, so the owner set was not
  // added a second time.
  EXPECT_EQ(b2->Count(), b->Count());
  auto* g2 = back->PorostniSkupinaMN()->GetElement(0)->As<TPorostniSkupinaMoje>();
  ASSERT_NE(g2, nullptr);
  // The key "1a" comes back as " 1a", right-aligned to three characters with a leading space.
  EXPECT_EQ(g2->GetPSK(), " 1a");
  EXPECT_EQ(g2->GetPropertyText("Pl_Zasahu_P0135"), "0");  // a working value, not saved
  // The XML form writes a dot as separator, even though the texts above were set with a comma.
  EXPECT_EQ(g2->GetPropertyText("PSK_P_XML"), "1.25");
  // The set-level text of special statuses is rebuilt from the loaded members.
  EXPECT_EQ(back->ZvlStMN()->GetPropertyText("ZvlStVcetnePrekryvu"), "29/4");
  // Both the save and the load must finish without any message or error on the port.
  EXPECT_TRUE(port.messages().empty());
  EXPECT_TRUE(port.errors().empty());
}

}  // namespace
}  // namespace lestra::forest
