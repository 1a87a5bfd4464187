// The management-set holder: its sets, owners and a model-file round trip.
#include "forest/ciselnemor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forest/model_file.h"
#include "forest/registration.h"
#include "platform/codepage.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// One expected set: the class of the set, the class of its members, the prefix of member names and
// the name of the set.
struct ExpectedSet {
  const char* setClass;
  const char* memberClass;
  const char* prefix;
  const char* name;
};

// The holder's sets in constructor order.
const std::vector<ExpectedSet> kSets = {
    {"THospSoubPhsMN", "THospSoubPhs", "HospSoubPhs", "THospSoubPhsMN"},
    {"TLesTypPhsMN", "TLesTypPhs", "LesTypPhs", "TLesTypPhsMN"},
    {"TDrKtgPhsMN", "TDrKtgPhs", "DrKtgPhs", "TDrKtgPhsMN"},
    {"TSpecPodHSPhsMN", "TSpecPodHSPhs", "SpecPodHSPhs", "TSpecPodHSPhsMN"},
    {"TProbirkaPhsMN", "TProbirkaPhs", "ProbirkaPhs", "TProbirkaPhsMN"},
    {"TCisHsMN", "TCisHs", "CiHS", "TCisHsMN"},
    {"TMZDHospSoubMN", "TMZDHospSoub", "MzdHS", "TMZDHospSoubMN"},
    {"TOrgUrMN", "TOrgUr", "OrgUr", "OrgUr1MN"},
    {"TOrgUrMN", "TOrgUr", "OrgUr", "OrgUr2MN"},
    {"TOrgUrMN", "TOrgUr", "OrgUr", "OrgUr3MN"},
    {"TOLHMN", "TOLH", "CiOLH", "TOLHMN"},
    {"TKodPopisMN", "TKodPopis", "KodPop", "katastryMN"},
    {"TmajetkyMN", "Tmajetky", "CiMaj", "TmajetkyMN"},
    {"TTypRozhodnutiMN", "TTypRozhodnuti", "TypRozh", "TTypRozhodnutiMN"},
};

// Checks the count first, so the loop never indexes past the end, then checks each position's set
// class, member class, prefix and name in order.
void ExpectHolderSets(const TCiselNemor& holder) {
  ASSERT_EQ(holder.Count(), static_cast<int>(kSets.size()));
  for (std::size_t i = 0; i < kSets.size(); ++i) {
    auto* set = holder.GetElement(static_cast<int>(i))->As<TLesniMnozina>();
    ASSERT_NE(set, nullptr) << i;
    EXPECT_EQ(set->ClassName(), kSets[i].setClass) << i;
    EXPECT_EQ(set->JmenoTridyPrvku(), kSets[i].memberClass) << i;
    EXPECT_EQ(set->GetPredponaName(), kSets[i].prefix) << i;
    EXPECT_EQ(set->Name(), kSets[i].name) << i;
  }
}

TEST(CiselNemor, ConstructorMakesTheFourteenSetsInOrder) {
  TCiselNemor holder;
  ExpectHolderSets(holder);
  // A new holder has no LCR element.
  EXPECT_EQ(holder.Lcr(), nullptr);
  for (int level = 1; level <= 3; ++level) {
    // Levels 1 to 3 map to the three org-level sets named OrgUr1MN to OrgUr3MN. Level 4 is outside
    // that range and gives null.
    ASSERT_NE(holder.OrgUrMN(level), nullptr);
    EXPECT_EQ(holder.OrgUrMN(level)->Name(), "OrgUr" + std::to_string(level) + "MN");
  }
  EXPECT_EQ(holder.OrgUrMN(4), nullptr);
  // Lookup by name ignores case: "KATASTRYMN" finds the set named "katastryMN".
  EXPECT_EQ(holder.KatastryMN(), holder.MnozinaPodleJmena("KATASTRYMN"));
  // Lookup by class finds the TCisHsMN set, which sits at index 5 in kSets.
  EXPECT_EQ(holder.Mnozina<TCisHsMN>(), holder.GetElement(5));
  EXPECT_EQ(holder.Mnozina<TVybTextMN>(), nullptr);
  // MnozinaVzdy creates the missing set and appends it, so the count goes from 14 to 15 and the
  // later lookup by class finds the same pointer.
  TVybTextMN* made = holder.MnozinaVzdy<TVybTextMN>();
  EXPECT_EQ(holder.Mnozina<TVybTextMN>(), made);
  EXPECT_EQ(holder.Count(), 15);
}

TEST(CiselNemor, ANewOwnerHasItsDefaultsStandSetsAndSecondNames) {
  Tmajetky owner;
  // A new owner has kind "0" and code "99999".
  EXPECT_EQ(owner.GetPropertyText("MAJ_DRUH_C"), "0");
  EXPECT_EQ(owner.GetPropertyText("MAJ_KOD_C"), "99999");
  // Every owner holds four stand lists, and Porosty(n) is the n-th child for n from 0 to 3.
  ASSERT_EQ(owner.Count(), 4);
  EXPECT_EQ(owner.GetElement(0)->Name(), "MajPoPorostechMN");
  EXPECT_EQ(owner.GetElement(3)->Name(), "MajPoPorostechOLH3MN");
  for (int n = 0; n <= 3; ++n) EXPECT_EQ(owner.Porosty(n), owner.GetElement(n));

  owner.SetPropertyText("ODB_SPR_C", "12");
  // Setting ODB_SPR_C writes the field OLH_C.
  EXPECT_EQ(owner.OLH_C, "12");
  // The dBASE name arrives as code-page-852 bytes.
  owner.SetPropertyText("MAJ_NAZ_C_DBF", platform::fromUtf8("Obec Šťáhlavy", platform::CodePage::Cp852));
  // The setter decodes the 852 bytes into MAJ_NAZ_C, and reading the property back gives the
  // decoded text, not the raw bytes.
  EXPECT_EQ(owner.MAJ_NAZ_C, "Obec Šťáhlavy");
  EXPECT_EQ(owner.GetPropertyText("MAJ_NAZ_C_DBF"), "Obec Šťáhlavy");

  owner.MAJ_KOD_C = " 42 ";
  // The code is trimmed and zero-padded to five digits: " 42 " gives "00042".
  EXPECT_EQ(owner.GetMAJ_KOD_C0(), "00042");
  owner.PSC_C = 0;
  EXPECT_EQ(owner.GetPSC_txt_C(), "0");
  owner.lesniPoz = 1.234567;
  // Rounded to four decimals: 1.234567 gives 1.2346.
  EXPECT_DOUBLE_EQ(owner.GetLesniPoz_C(), 1.2346);
  owner.MAJ_NAZ_C = std::string(50, 'a') + "Ž konec";
  // The name is split after 50 characters: part 1 is the 50 'a's and part 2 is the rest, "Ž
  // konec".
  EXPECT_EQ(owner.GetMAJ_NAZ_C1(), std::string(50, 'a'));
  EXPECT_EQ(owner.GetMAJ_NAZ_C2(), "Ž konec");
}

TEST(CiselNemor, ComputedKeysOfRecords) {
  TCisHs hs;
  hs.OBMYTI = 100;
  hs.OBN_DOBA = 30;
  EXPECT_EQ(hs.GetPropertyInteger("POC_OBNOVY"), 81);
  TMZDHospSoub mzd;
  mzd.CISLO_HS = 12;
  mzd.LT_SLT = "3B";
  // The number 12 is padded to five digits, "00012", and "3B" to three characters, "3B ", which
  // gives "000123B ".
  EXPECT_EQ(mzd.GetPropertyText("CISLOHS_LTSLT"), "000123B ");
  TTypRozhodnuti typ;
  typ.Typ_Dokum = "R O";
  typ.Kod = " 7 ";
  // Spaces are dropped from both parts: "R O" and " 7 " give "RO7".
  EXPECT_EQ(typ.GetPropertyText("JedinecnyTyp"), "RO7");
  TMajPoPorostech stand;
  stand.ODD = 12;
  stand.DIL = "A";
  stand.POR = "1";
  stand.SetPropertyText("PSK", "2B");
  // "2B" is lowercased and right-aligned to three characters as " 2b".
  EXPECT_EQ(stand.GetPSK(), " 2b");
  // 12, "A", "1" and " 2b" are joined as "12A1 2b". Once JP is set to 3, it is appended as "3".
  EXPECT_EQ(stand.GetODD_DIL_POR(), "12A1 2b");
  stand.JP = 3;
  EXPECT_EQ(stand.GetODD_DIL_POR(), "12A1 2b3");
}

// A holder saved as a model file loads back with each set once, in the same
// place, holding the members saved.
TEST(CiselNemor, SavedHolderLoadsBackEqual) {
  RegisterForestClasses();
  ScriptedPort port;
  ScopedUi scoped(port);
  lestra::test::TempDir dir;
  const std::string path = (dir / "CiselNemor.NEM").string();
  TCiselNemor holder;
  holder.SetName("CiselNemor");
  // The member created with key "12" is loaded back under the name "CiHS 12", the set's prefix
  // plus the key.
  holder.Mnozina<TCisHsMN>()->SetNovyPrvek("12");
  auto* hs = holder.Mnozina<TCisHsMN>()->GetAktualniPrvek()->As<TCisHs>();
  hs->CISLO_HS = "12";
  hs->OBMYTI = 110;
  holder.OrgUrMN(2)->SetNovyPrvek("5 - Polesí");
  holder.OrgUrMN(2)->GetAktualniPrvek()->SetPropertyText("Popis", "Polesí");
  auto* owners = holder.Mnozina<TmajetkyMN>();
  // The sort key of the owner set has to survive the round trip and is checked below.
  owners->TridenoPodle = "MAJ_KOD_C";
  owners->SetNovyPrvek("7");
  auto* owner = owners->GetAktualniPrvek()->As<Tmajetky>();
  owner->MAJ_KOD_C = "7";
  owner->Porosty(0)->SetNovyPrvek("12A1");
  auto* stand = owner->Porosty(0)->GetAktualniPrvek()->As<TMajPoPorostech>();
  stand->ODD = 12;
  // The same stand object is added to list 2 as well. After loading, both lists must point to one
  // object, not two copies.
  owner->Porosty(2)->SetNextElement(stand);  // shared with manager 2's list
  UlozDoBloku(&holder, path, 0);
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];

  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  ASSERT_NE(root, nullptr);
  auto* loaded = root->As<TCiselNemor>();
  ASSERT_NE(loaded, nullptr);
  ExpectHolderSets(*loaded);
  auto* loadedHs = loaded->Mnozina<TCisHsMN>()->GetElement(0)->As<TCisHs>();
  ASSERT_NE(loadedHs, nullptr);
  EXPECT_EQ(loadedHs->Name(), "CiHS 12");
  EXPECT_EQ(loadedHs->OBMYTI, 110);
  // A set saved empty still loads back in its place, with no members.
  EXPECT_EQ(loaded->OrgUrMN(1)->Count(), 0);
  ASSERT_EQ(loaded->OrgUrMN(2)->Count(), 1);
  EXPECT_EQ(loaded->OrgUrMN(2)->GetElement(0)->GetPropertyText("Popis"), "Polesí");
  EXPECT_EQ(loaded->Mnozina<TmajetkyMN>()->TridenoPodle, "MAJ_KOD_C");
  auto* loadedOwner = loaded->Mnozina<TmajetkyMN>()->GetElement(0)->As<Tmajetky>();
  ASSERT_NE(loadedOwner, nullptr);
  ASSERT_EQ(loadedOwner->Count(), 4);
  ASSERT_EQ(loadedOwner->Porosty(0)->Count(), 1);
  EXPECT_EQ(loadedOwner->Porosty(2)->GetElement(0), loadedOwner->Porosty(0)->GetElement(0));
  // Lists the stand was never added to stay empty.
  EXPECT_EQ(loadedOwner->Porosty(1)->Count(), 0);
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
