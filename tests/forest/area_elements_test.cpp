// Area elements: area from quality, export and fixed-width forms, forest-office
// coding, cadastres, owner numbers, owners and the names of the non-stand areas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_test_support.h"
#include "forest/ciselnemor.h"
#include "forest/kodovani_uradu.h"
#include "forest/majetky.h"
#include "forest/nasobny_vlastnik.h"
#include "forest/neporostni.h"
#include "forest/phs_records.h"
#include "forest/porostni_skupina.h"
#include "forest/vlastnosti.h"
#include "framework/class_registry.h"
#include "framework/property.h"

namespace lestra::forest {
namespace {

using test::AreaTest;
using test::Strom;

// Puts the setting back to its default when a test ends.
struct ScopedKatastr {
  // The setting is process-wide, so each test that changes it holds one of these for exactly as
  // long as the changed value is needed; leaving its scope restores kKatastr6mist9MistVychozi, so
  // later cases and tests start from the default.
  explicit ScopedKatastr(std::string_view value) { SetKatastr6mist9Mist(value); }
  ~ScopedKatastr() { SetKatastr6mist9Mist(kKatastr6mist9MistVychozi); }
};

// A new element of a registered class, owned by the caller.
std::unique_ptr<TLesniPlosnyNeporostniPrvek> Novy(std::string_view className) {
  // The class is looked up in the NemorClasses registry; an unregistered name records a non-fatal
  // failure naming the class and yields an empty pointer, while a found class passes ownership of
  // its new element to the caller.
  const framework::ClassInfo* c = framework::NemorClasses().FindClass(className);
  EXPECT_NE(c, nullptr) << className;
  return std::unique_ptr<TLesniPlosnyNeporostniPrvek>(
      c ? c->Create()->As<TLesniPlosnyNeporostniPrvek>() : nullptr);
}

// The order is relied on by index: AreaFromQualityTakesPlocha0OrVymera pairs entry i with
// cases[i], and the alias table maps k = 0, 1, 2 to the bzl, jp and ost name lists.
const std::vector<std::string> kNeporostni = {"TBezlesi", "TJinyPozemek", "TOstatni"};

TEST_F(AreaTest, AreaFromQualityTakesPlocha0OrVymera) {
  struct Case {
    const char* command;
    const char* area;
  };
  const std::vector<Case> cases = {{"BZL_KVAL_Vypocet", "BZL_P"},
                                   {"JP_KVAL_Vypocet", "JP_P"},
                                   {"OST_KVAL_Vypocet", "OP_P"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto e = Novy(kNeporostni[i]);
    SCOPED_TRACE(kNeporostni[i]);
    // The three areas get distinct values (Plocha0 1.234, Vymera 1.5, area 9) so each check shows
    // which one a quality command copied.
    e->SetPlocha0(1.234);
    e->SetVymera(1.5);
    e->SetPlocha(9);
    e->SetPropertyText(cases[i].command, "2");
    // Writing the command also stores its argument as the quality code KVAL_P.
    EXPECT_EQ(e->GetKVAL_P(), 2);
    EXPECT_EQ(e->GetPropertyText(cases[i].area), "1,23");
    // Quality 2 stores Plocha0 rounded to two decimals (1.234 to 1,23), and the old area keeps the
    // 9 that was the area before the command.
    EXPECT_EQ(e->GetStaraPlocha(), 9);
    e->SetPropertyText(cases[i].command, "1");
    EXPECT_EQ(e->GetPropertyText(cases[i].area), "1,5");
    // Quality 1 copies Vymera 1.5, and the old area now holds the 1.23 stored by the previous
    // command, so each command moves the current area into the old one.
    EXPECT_DOUBLE_EQ(e->GetStaraPlocha(), 1.23);
    e->SetPropertyText(cases[i].command, "0");
    // Quality 0 copies nothing; the area stays at the 1,5 left by the previous command.
    EXPECT_EQ(e->GetPropertyText(cases[i].area), "1,5");
  }
  // Halves go away from zero even where the binary value lies just below them.
  TBezlesi b;
  for (auto [in, out] : std::vector<std::pair<double, double>>{
           {2.345, 2.35}, {-2.345, -2.35}, {1.004999, 1.0}, {0.125, 0.13}}) {
    // 1.004999 stays at 1.0 because only a true half rounds up; 0.125 is exact in binary and still
    // goes to 0.13.
    b.SetPlocha0(in);
    b.PlochaZKvality(3);
    EXPECT_NEAR(b.UlozenaPlocha(), out, 1e-12) << in;
  }
  // The area from quality replaces the stored area even when the measured area is
  // used as the area.
  b.SetPouzivatPlochuJakoVymeru(true);
  b.SetVymera(4);
  b.SetPlocha0(3.3);
  b.PlochaZKvality(5);
  // With the flag set, GetPlocha answers Vymera, so the old area records 4 rather than the 0.13
  // left stored by the rounding loop, while the stored area takes Plocha0 3.3 and reads of the
  // area stay on Vymera.
  EXPECT_EQ(b.GetStaraPlocha(), 4);
  EXPECT_DOUBLE_EQ(b.UlozenaPlocha(), 3.3);
  EXPECT_EQ(b.GetPlocha(), 4);
}

// Every export and fixed-width name of every area class, read and written.
TEST_F(AreaTest, ExportAndFixedWidthFormsBothWays) {
  struct Form {
    const char* cls;
    const char* name;
    // The character picks which of the three storages the value lambda compares after a write.
    char which;  // P stored area, 0 Plocha0, V Vymera
    // XML names always print a point and P forms two decimals; P0 and V forms print four; _st
    // names follow the decimal separator and pad to six characters.
    const char* read;  // of the value 2.337 under a decimal comma
  };
  const std::vector<Form> forms = {
      {"TBezlesi", "BZL_P_XML", 'P', "2.34"},      {"TBezlesi", "BZL_P0_XML", '0', "2.3400"},
      {"TBezlesi", "BZL_V_XML", 'V', "2.3400"},    {"TBezlesi", "BZL_P_st", 'P', "  2,34"},
      {"TBezlesi", "BZL_V_st", 'V', "  2,34"},     {"TJinyPozemek", "JP_P_XML", 'P', "2.34"},
      {"TJinyPozemek", "JP_P0_XML", '0', "2.3400"}, {"TJinyPozemek", "JP_V_XML", 'V', "2.3400"},
      {"TJinyPozemek", "JP_P_st", 'P', "  2,34"},  {"TJinyPozemek", "JP_V_st", 'V', "  2,34"},
      {"TOstatni", "OST_P_XML", 'P', "2.34"},      {"TOstatni", "OP_P_XML", 'P', "2.34"},
      {"TOstatni", "OST_P0_XML", '0', "2.3400"},   {"TOstatni", "OP_P0_XML", '0', "2.3400"},
      {"TOstatni", "OST_V_XML", 'V', "2.3400"},    {"TOstatni", "OP_V_XML", 'V', "2.3400"},
      {"TOstatni", "OST_P_st", 'P', "  2,34"},     {"TOstatni", "OST_V_st", 'V', "  2,34"},
      {"TPorostniSkupina", "PSK_P_XML", 'P', "2.34"},
      {"TPorostniSkupina", "PSK_P0_XML", '0', "2.3400"},
      {"TPorostniSkupina", "PSK_V_XML", 'V', "2.3400"},
  };
  // Returns the storage that a given form writes, so a write through the form can be checked
  // without reading it back through the same form.
  auto value = [](TLesniPlosnyPrvek& e, char which) {
    return which == 'P' ? e.UlozenaPlocha() : which == '0' ? e.GetPlocha0() : e.GetVymera();
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<TElement> owner(framework::NemorClasses().FindClass(f.cls)->Create());
    auto& e = *owner->As<TLesniPlosnyPrvek>();
    // All three storages get 2.337 so every form, whichever storage it reads, prints the value
    // from the read column.
    e.SetPlocha(2.337);
    e.SetPlocha0(2.337);
    e.SetVymera(2.337);
    platform::setDecimalSeparator(',');
    EXPECT_EQ(e.GetPropertyText(f.name), f.read);
    platform::setDecimalSeparator('.');
    // For XML names no comma is present and the text is unchanged, which checks that they ignore
    // the separator; for _st names the comma becomes a point.
    std::string withPoint = f.read;
    for (char& ch : withPoint)
      if (ch == ',') ch = '.';
    EXPECT_EQ(e.GetPropertyText(f.name), withPoint);
    // Blanks anywhere, a point or a comma; nothing readable is 0.
    for (auto [text, expected] : std::vector<std::pair<const char*, double>>{
             {" 1 234,5 ", 1234.5}, {"0.25", 0.25}, {"7", 7}, {"abc", 0}, {"", 0}, {"1,2,3", 0}}) {
      // Each text is read under both separators and must give the same number, so a point and a
      // comma are accepted whatever the setting.
      for (char separator : {',', '.'}) {
        platform::setDecimalSeparator(separator);
        // All three storages are reset to -1 first; a write that stored nothing, or stored into
        // another storage, then shows -1 instead of the expected value.
        e.SetPlocha(-1), e.SetPlocha0(-1), e.SetVymera(-1);
        e.SetPropertyText(f.name, text);
        EXPECT_DOUBLE_EQ(value(e, f.which), expected) << "'" << text << "' " << separator;
      }
    }
  }
  // Unreadable texts such as "abc" or "1,2,3" become 0 without a message or an error.
  EXPECT_TRUE(port.messages().empty());
  EXPECT_TRUE(port.errors().empty());

  // The area forms follow PouzivatPlochuJakoVymeru; 1.2 ha is written with four decimals.
  TPorostniSkupina s;
  s.SetPlocha(3);
  s.SetVymera(1.2);
  s.SetPlocha0(1.2);
  s.SetPouzivatPlochuJakoVymeru(true);
  // PSK_P_XML follows GetPlocha, which under the flag gives Vymera 1.2 rather than the stored area
  // 3.
  EXPECT_EQ(s.GetPropertyText("PSK_P_XML"), "1.20");
  EXPECT_EQ(s.GetPropertyText("PSK_V_XML"), "1.2000");
  EXPECT_EQ(s.GetPropertyText("PSK_P0_XML"), "1.2000");
  s.SetPropertyText("PSK_P_XML", "5");
  // A write through PSK_P_XML still goes to the stored area, so it becomes 5 while GetPlocha keeps
  // answering Vymera 1.2.
  EXPECT_EQ(s.UlozenaPlocha(), 5);
  EXPECT_EQ(s.GetPlocha(), 1.2);
  // Wider values than six characters are not cut.
  platform::setDecimalSeparator('.');
  TBezlesi b;
  b.SetPlocha(12345.678);
  // 12345.678 prints as eight characters; six is a minimum width only.
  EXPECT_EQ(b.GetPropertyText("BZL_P_st"), "12345.68");
  b.SetPlocha(-0.004);
  // -0.004 rounds to zero and prints without a minus sign.
  EXPECT_EQ(b.GetPropertyText("BZL_P_XML"), "0.00");
}

TEST_F(AreaTest, ForestOfficeCoding) {
  struct Case {
    const char* setting;
    std::int32_t stored;
    std::int32_t written;
    std::int32_t lles;
  };
  // Setting names are compared without blanks or case, as " k u 6 mist" and "ku9mist" show. dleDat
  // adds 200000 to a written 12 only when the stored office already had it (5 gives 12, 200005
  // gives 200012); KU6MIST always adds it; KU9MIST never does; a written value of 200000 or more
  // is kept as written.
  const std::vector<Case> cases = {
      {"dleDat", 5, 12, 12},          {"dleDat", 200005, 12, 200012},
      {" k u 6 mist", 5, 12, 200012}, {"KU6MIST", 200005, 12, 200012},
      {"ku9mist", 200005, 12, 12},    {"KU9MIST", 5, 12, 12},
      {"dleDat", 5, 250000, 250000},  {"KU9MIST", 5, 200000, 200000},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so each case starts with its own setting and the default returns
    // before the next case.
    ScopedKatastr setting(c.setting);
    TBezlesi b;
    b.SetLLES_URAD(c.stored);
    b.SetPropertyText("LES_URAD", std::to_string(c.written));
    EXPECT_EQ(b.GetLLES_URAD(), c.lles) << c.setting << " " << c.stored << " " << c.written;
  }
  TBezlesi b;
  b.SetLLES_URAD(200012);
  // Reading drops the 200000 offset, so 200012 prints as 12 under LES_URAD, ORP and LES_URAD_BZL
  // alike.
  EXPECT_EQ(b.GetPropertyText("LES_URAD"), "12");
  EXPECT_EQ(b.GetPropertyText("ORP"), "12");
  EXPECT_EQ(b.GetPropertyText("LES_URAD_BZL"), "12");
  b.SetLLES_URAD(199999);
  // Values below 200000 carry no offset and print whole.
  EXPECT_EQ(b.GetPropertyText("LES_URAD"), "199999");
  b.SetPropertyText("ORP", "7");
  // ORP adds the offset to a short code even under the default dleDat setting with a stored office
  // of 199999, and keeps 200008 as written.
  EXPECT_EQ(b.GetLLES_URAD(), 200007);
  b.SetPropertyText("ORP", "200008");
  EXPECT_EQ(b.GetLLES_URAD(), 200008);
  b.SetPropertyText("LES_URAD_Z_KU_KOD", "123456789");
  // The nine-digit cadastre code 123456789 yields the office 1234.
  EXPECT_EQ(b.GetLLES_URAD(), 1234);
  EXPECT_TRUE(port.messages().empty());
}

// An unset or unknown setting no longer drops the office: it is read as
// "dleDat", and an unknown value is reported once, by name.
TEST_F(AreaTest, UnknownOfficeSettingIsReportedOnceAndKeepsTheOffice) {
  EXPECT_EQ(Katastr6mist9Mist(), "dleDat");
  TJinyPozemek j;
  j.SetPropertyText("LES_URAD", "12");
  // The setting is unset here, and a plain write of 12 keeps 12.
  EXPECT_EQ(j.GetLLES_URAD(), 12);
  EXPECT_TRUE(port.messages().empty());
  {
    ScopedKatastr setting("KU7MIST");
    j.SetLLES_URAD(200001);
    j.SetPropertyText("LES_URAD_JP", "12");
    // KU7MIST is not a known setting and behaves as dleDat: a stored 200001 makes the written 12
    // into 200012, and a stored 3 keeps the written 14.
    EXPECT_EQ(j.GetLLES_URAD(), 200012);
    j.SetLLES_URAD(3);
    j.SetPropertyText("LES_URAD", "14");
    EXPECT_EQ(j.GetLLES_URAD(), 14);
    // Two writes under the unknown setting leave a single message, which quotes the setting's
    // name.
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find("\"KU7MIST\""), std::string::npos) << port.messages()[0];
  }
}

TEST_F(AreaTest, OfficeAndCadastreNames) {
  ScopedKatastr setting("KU6MIST");
  TPorost stand;
  // Tables added to this code list are found by b below because b hangs in the stand's tree.
  tciselnik& c = *Ciselnik(stand);
  Pridej(c, "tb_ORP", {"Kod", "POPIS", "KN"},
         {{"200012", "Obec 12 - Nové Město", "CZ011"}, {"200013", "Třináct", "CZ064"},
          {"200014", "Bez kraje", "CZ081"}});
  Pridej(c, "tb_LDU", {"Kod", "POPIS"}, {{"12", "Úřad-A-Dvanáct"}});
  Pridej(c, "tb_Kval_P", {"Kod", "POPIS"}, {{"3", "odhad"}});
  Pridej(c, "tb_Katastry", {"Kod", "POPIS", "ORP"},
         {{"12345678", "Velký katastr", "13"}, {"22222222", "Bez ORP", ""}});
  Pridej(c, "tb_KU6a", {"Kod", "POPIS"}, {{"654321", "Malý katastr"}});
  Pridej(c, "tb_KU6b", {"KODKU6", "KODOB"}, {{"654321", "500"}, {"654322", "501"}});
  Pridej(c, "tbObce6", {"KODOB", "CISORP"}, {{"500", "14"}});
  auto* b = new TBezlesi();
  stand.BezlesiMN()->SetNextElement(b);

  b->SetPropertyText("LES_URAD", "12");
  // Under KU6MIST the written 12 becomes 200012, which is the key of the tb_ORP row.
  EXPECT_EQ(b->GetLLES_URAD(), 200012);
  EXPECT_EQ(b->GetPropertyText("LES_URAD_Nazev"), "Obec 12 - Nové Město");
  EXPECT_EQ(b->GetPropertyText("LES_URAD_BZL_nazev"), "Obec 12 - Nové Město");
  // The name without its number is the text after the last hyphen, leading blank included: " Nové
  // Město" here and "Dvanáct" from "Úřad-A-Dvanáct".
  EXPECT_EQ(b->GetPropertyText("LES_URAD_NazevBezCisla"), " Nové Město");
  // The region comes from the KN column but is not always copied: CZ011 reads as CZ010 and CZ081
  // as CZ080, while CZ064 stays CZ064.
  EXPECT_EQ(b->GetPropertyText("KRAJ"), "CZ010");
  b->SetLLES_URAD(200013);
  EXPECT_EQ(b->GetPropertyText("KRAJ"), "CZ064");
  b->SetLLES_URAD(200014);
  EXPECT_EQ(b->GetPropertyText("KRAJ"), "CZ080");
  b->SetLLES_URAD(200099);
  // An office missing from tb_ORP gives the marker text followed by the code, both for the region
  // and for the name.
  EXPECT_EQ(b->GetPropertyText("KRAJ"), "*zz2*200099");
  EXPECT_EQ(b->GetPropertyText("LES_URAD_Nazev"), "*zz2*200099");
  b->SetLLES_URAD(12);
  // An office below 200000 is named from tb_LDU and has no region, only "*++".
  EXPECT_EQ(b->GetPropertyText("KRAJ"), "*++");
  EXPECT_EQ(b->GetPropertyText("LES_URAD_Nazev"), "Úřad-A-Dvanáct");
  EXPECT_EQ(b->GetPropertyText("LES_URAD_NazevBezCisla"), "Dvanáct");
  b->SetKVAL_P(3);
  EXPECT_EQ(b->GetPropertyText("KVAL_P_nazev"), "odhad");
  EXPECT_EQ(b->GetPropertyText("KVAL_P_BZL_nazev"), "odhad");
  b->SetKVAL_P(4);
  EXPECT_EQ(b->GetPropertyText("KVAL_P_nazev"), "*zz2*4");

  // Office from the cadastre: tb_Katastry, or tb_KU6b and tbObce6.
  b->SetPropertyText("NactiORPzKU", "12345678");
  // tb_Katastry gives ORP 13 for 12345678, stored with the offset as 200013; the unlisted 99
  // leaves only the bare offset 200000.
  EXPECT_EQ(b->GetLLES_URAD(), 200013);
  b->SetPropertyText("NactiORPzKU", "99");
  EXPECT_EQ(b->GetLLES_URAD(), 200000);
  b->SetPropertyText("NactiORPzKU6", "654321");
  // Six-digit codes go through two tables: 654321 to municipality 500 in tb_KU6b, then to ORP 14
  // in tbObce6, giving 200014. 654322 reaches municipality 501, which tbObce6 does not list, so
  // the office becomes 200000.
  EXPECT_EQ(b->GetLLES_URAD(), 200014);
  b->SetPropertyText("NactiORPzKU6", "654322");  // the municipality is not listed
  EXPECT_EQ(b->GetLLES_URAD(), 200000);

  // Cadastre names: six digits in tb_KU6a, longer codes in tb_Katastry.
  b->SetKU_KOD(654321);
  EXPECT_EQ(b->GetPropertyText("NazevKatastru"), "Malý katastr");
  EXPECT_EQ(b->GetPropertyText("KU_NAZ_BZL"), "Malý katastr");
  b->SetKU_KOD(12345678);
  EXPECT_EQ(b->GetPropertyText("KU_NAZ"), "Velký katastr");
  EXPECT_EQ(b->GetPropertyText("NazevKatastru_BZL"), "Velký katastr");
  // A loaded cadastre list of the management-set holder comes first.
  auto* nemor = new TCiselNemor();
  nemor->SetName("CiselNemor");
  stand.SetNextElement(nemor);
  // Writing KATUZE_KOD adds 12345678 to the holder's cadastre list with an empty description, and
  // that empty text now wins over tb_Katastry's "Velký katastr".
  b->SetPropertyText("KATUZE_KOD", "12345678");
  EXPECT_EQ(b->GetPropertyText("KU_NAZ"), "");
  b->SetKU_KOD(22222222);
  // Once the holder is present, a code missing from its list gives "*" even though tb_Katastry
  // lists 22222222.
  EXPECT_EQ(b->GetPropertyText("KU_NAZ"), "*");
  b->SetKU_KOD(12345678);
  // Element 0 is the entry added by the KATUZE_KOD write above, so its description becomes the
  // name.
  nemor->KatastryMN()->GetElement(0)->SetPropertyText("Popis", "Ze seznamu");
  EXPECT_EQ(b->GetPropertyText("KU_NAZ"), "Ze seznamu");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, NamesWithoutCodeLists) {
  TJinyPozemek j;  // no holder anywhere
  j.SetKU_KOD(654321);
  j.SetLLES_URAD(200012);
  j.SetVYUZITI("5");
  // With no code list anywhere, a cadastre name reads "xx", other names read empty, the region
  // gives "*++" and a kind counts as listed.
  EXPECT_EQ(j.GetPropertyText("NazevKatastru"), "xx");
  EXPECT_EQ(j.GetPropertyText("LES_URAD_Nazev"), "");
  EXPECT_EQ(j.GetPropertyText("KRAJ"), "*++");
  EXPECT_EQ(j.GetPropertyText("KVAL_P_nazev"), "");
  EXPECT_EQ(j.GetPropertyText("JP_DRUH_nazev"), "");
  EXPECT_EQ(j.GetPropertyText("JP_DRUHVPoradku"), "True");
  EXPECT_EQ(j.GetPropertyText("MAJ_NAZ"), "");
  // Looking the office up without lists leaves it.
  j.SetPropertyText("NactiORPzKU", "12345678");
  j.SetPropertyText("NactiORPzKU6", "654321");
  // Both office lookups need code lists, so without them the stored 200012 stays unchanged.
  EXPECT_EQ(j.GetLLES_URAD(), 200012);
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, KindNamesAndWhetherTheCodeIsListed) {
  TPorost stand;
  tciselnik& c = *Ciselnik(stand);
  Pridej(c, "TB_Cis_Bezl", {"Kod", "POPIS"}, {{"1", "Cesta"}});
  Pridej(c, "TB_Cis_Jine", {"Kod", "POPIS"}, {{"2", "Louka"}});
  Pridej(c, "tb_Druh_poz", {"Kod", "POPIS"}, {{"10", "lesní pozemek"}});
  // TB_Cis_Ost is missing.
  struct Case {
    const char* cls;
    std::string stem;
    const char* code;
    const char* name;
    const char* listed;
  };
  const std::vector<Case> cases = {
      {"TBezlesi", "BZL", " 1 ", "Cesta", "True"},
      {"TBezlesi", "BZL", "3", "*zz2*3", "False"},
      {"TJinyPozemek", "JP", "2", "Louka", "True"},
      {"TOstatni", "OP", "2", "*zz1*2", "False"},
  };
  for (const Case& k : cases) {
    // The stand takes ownership of each released element; kind codes are read without blanks (" 1
    // " finds "Cesta") while VYUZITI keeps the text exactly as written.
    auto* e = Novy(k.cls).release();
    stand.SetNextElement(e);
    const std::string& stem = k.stem;
    e->SetPropertyText(stem + "_DRUH", k.code);
    EXPECT_EQ(e->GetVYUZITI(), k.code);
    EXPECT_EQ(e->GetPropertyText(stem + "_DRUH_nazev"), k.name) << k.cls;
    EXPECT_EQ(e->GetPropertyText(stem + "_DRUHVPoradku"), k.listed) << k.cls;
  }
  TJinyPozemek* j = nullptr;
  // The last TJinyPozemek among the stand's children is used; the cases above add exactly one.
  for (TElement* child : stand.Elements())
    if (child->As<TJinyPozemek>()) j = child->As<TJinyPozemek>();
  j->SetPropertyText("DRUH_POZ_JP", "10");
  // DRUH_POZ_JP and DRUH_POZ share one value, named from tb_Druh_poz.
  EXPECT_EQ(j->GetPropertyText("DRUH_POZ"), "10");
  EXPECT_EQ(j->GetPropertyText("DRUH_POZ_JP_nazev"), "lesní pozemek");
}

TEST_F(AreaTest, OwnerNumbers) {
  TOstatni o;
  // With no owner numbers both forms read "0".
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_XML"), "0");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_OST"), "0");
  // The text is split at '$' and each part trimmed; the repeated 5, the empty parts, "x" and "0"
  // are dropped, leaving 5 and 17.
  o.SetPropertyText("CISLO_TEL_XML", "5$ 17 $5$$x$0");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_XML"), "5$17");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_Lom"), "5/17");
  // Each number becomes an element named "NasVlast <number>", in order, so 17 is element 1.
  EXPECT_EQ(o.Nasobny_VlastnikMN()->GetElement(1)->Name(), "NasVlast 17");
  o.SetPropertyText("PridejCislo_TEL", "17");
  // Adding 17 again changes nothing because it is already present; 9 is added at the end.
  o.SetPropertyText("PridejCislo_TEL", "9");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_OST"), "5/17/9");
  // Writing the slash form replaces the whole list rather than adding to it.
  o.SetPropertyText("CISLO_TEL_Lom", "3/4");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_XML"), "3$4");
  o.SetPropertyText("PridejCislo_TEL", "VymazVse");
  EXPECT_EQ(o.GetPropertyText("CISLO_TEL_XML"), "0");
  // Writing the "none" text back leaves none.
  o.SetPropertyText("CISLO_TEL_OST", "0");
  EXPECT_EQ(o.Nasobny_VlastnikMN()->GetPocetPrvku(), 0);
  // The owner-number set stays as the only child once made, even when it holds no numbers.
  EXPECT_EQ(o.Count(), 1);  // one owner-number set, made on first use
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, OwnerSixDigitsAndName) {
  TPorost stand;
  auto* b = new TBezlesi();
  stand.BezlesiMN()->SetNextElement(b);
  b->SetBZL(4);
  b->SetMAJ_DRUH(2);
  b->SetMAJ_KOD(45);
  // The six-digit owner is MAJ_DRUH as the first digit followed by MAJ_KOD in five digits: 2 and
  // 45 give 200045.
  EXPECT_EQ(b->GetPropertyText("VLASTNIK"), "200045");
  b->SetPropertyText("VLASTNIK", "312345");
  EXPECT_EQ(b->GetPropertyText("MAJ_DRUH_BZL"), "3");
  EXPECT_EQ(b->GetPropertyText("MAJ_KOD_BZL"), "12345");
  // Texts that are not six digits leave both parts unchanged and each posts one message naming the
  // element ("BZL 4" from SetBZL(4)).
  for (const char* wrong : {"12345", "1234567", ""}) {
    b->SetPropertyText("VLASTNIK", wrong);
    EXPECT_EQ(b->GetMAJ_DRUH(), 3);
    EXPECT_EQ(b->GetMAJ_KOD(), 12345);
  }
  ASSERT_EQ(port.messages().size(), 3u);
  EXPECT_EQ(port.messages()[0], "U prvku BZL 4 není vlastník \"12345\" šestimístný.");
  EXPECT_EQ(port.messages()[2], "U prvku BZL 4 není vlastník \"\" šestimístný.");
  // Clears the recorded messages so the final check covers only what follows.
  port.clearCalls();

  // Without a code-list holder the name is empty and nothing is shown.
  EXPECT_EQ(b->GetPropertyText("MAJ_NAZ_BZL"), "");
  tciselnik& c = *Ciselnik(stand);
  // Owners are looked up in tb_Majetky by MAJ_KOD, so 12345 gives "Obec Lhota" and the unlisted 1
  // gives the marker text with the code.
  Pridej(c, "tb_Majetky", {"MAJ_KOD", "MAJ_NAZ", "OLH"}, {{"12345", "Obec Lhota", "7"}});
  EXPECT_EQ(b->GetPropertyText("MAJ_NAZ"), "Obec Lhota");
  b->SetMAJ_KOD(1);
  EXPECT_EQ(b->GetPropertyText("MAJ_NAZ"), "*zz2*1");
  // A loaded owner list of the management-set holder comes before the code list.
  auto* nemor = new TCiselNemor();
  nemor->SetName("CiselNemor");
  stand.SetNextElement(nemor);
  // The owner list is made through the holder, and SetNovyPrvek makes the new entry the current
  // one that the next two writes fill.
  auto* owners = nemor->Mnozina<TmajetkyMN>();
  owners->SetNovyPrvek("a");
  owners->GetAktualniPrvek()->SetPropertyText("MAJ_KOD_C", "1");
  owners->GetAktualniPrvek()->SetPropertyText("MAJ_NAZ_C", "Pan Jedna");
  EXPECT_EQ(b->GetPropertyText("MAJ_NAZ"), "Pan Jedna");
  b->SetMAJ_KOD(2);
  // The holder's list now decides: code 2 is missing there and reads "*" instead of tb_Majetky's
  // marker.
  EXPECT_EQ(b->GetPropertyText("MAJ_NAZ"), "*");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, CadastreTextsAndTheHoldersList) {
  TPorost stand;
  auto* nemor = new TCiselNemor();
  nemor->SetName("CiselNemor");
  stand.SetNextElement(nemor);
  auto* g = new TPorostniSkupina();
  stand.PorostniSkupinaMN()->SetNextElement(g);
  // A zero cadastre code reads as empty text, and written text is read without surrounding blanks.
  EXPECT_EQ(g->GetPropertyText("KU_KOD_xml"), "");
  g->SetPropertyText("KU_KOD_xml", " 654321 ");
  EXPECT_EQ(g->GetKU_KOD(), 654321);
  EXPECT_EQ(g->GetPropertyText("KATUZE_KOD"), "654321");
  g->SetPropertyText("KATUZE_KOD", "654321");
  // Each KATUZE_KOD write also stores the code on the group, and the holder's list gains each new
  // code once, in order of writing; the repeated 654321 is not added again.
  g->SetPropertyText("KATUZE_KOD", "777");
  g->SetPropertyText("KATUZE_KOD", "xyz");
  // "xyz" is unreadable and sets the code to 0 without adding an entry, so the list keeps two
  // entries.
  EXPECT_EQ(g->GetKU_KOD(), 0);
  TKodPopisMN* katastry = nemor->KatastryMN();
  ASSERT_EQ(katastry->GetPocetPrvku(), 2);
  EXPECT_EQ(katastry->GetElement(0)->GetPropertyText("Kod"), "654321");
  EXPECT_EQ(katastry->GetElement(1)->GetPropertyText("Kod"), "777");
}

// Each name of the alias table reads and writes the storage of its base name.
TEST_F(AreaTest, AliasTableReadsAndWritesTheBaseStorage) {
  struct Row {
    const char* base;
    std::vector<std::string> bzl, jp, ost;
    const char* value;
  };
  const std::vector<Row> rows = {
      {"Plocha0", {"BZL_P0"}, {"JP_P0"}, {"OST_P0", "OP_P0"}, "1,25"},
      {"Plocha", {"BZL_P"}, {"JP_P"}, {"OST_P", "OP_P"}, "2,5"},
      {"Vymera", {"BZL_V"}, {"JP_V"}, {"OST_V", "OP_V"}, "3,75"},
      {"VYUZITI", {"BZL_DRUH"}, {"JP_DRUH"}, {"OP_DRUH"}, "7"},
      {"MAJ_KOD", {"MAJ_KOD_BZL"}, {"MAJ_KOD_JP"}, {"MAJ_KOD_OST"}, "123"},
      {"MAJ_DRUH", {"MAJ_DRUH_BZL"}, {"MAJ_DRUH_JP"}, {"MAJ_DRUH_OST"}, "4"},
      {"KU_KOD", {"KU_KOD_BZL"}, {"KU_KOD_JP"}, {"KU_KOD_OST"}, "654321"},
      {"LES_URAD", {"LES_URAD_BZL"}, {"LES_URAD_JP"}, {"LES_URAD_OST"}, "31"},
      {"KVAL_P", {"KVAL_P_BZL"}, {"KVAL_P_JP"}, {"KVAL_P_OST"}, "2"},
      {"KAT_PAR_KOD", {"POT_VLAST_BZL", "KAT_PAR_KOD_BZL"}, {"POT_VLAST_JP", "KAT_PAR_KOD_JP"},
       {"POT_VLAST_OST", "KAT_PAR_KOD_OST"}, "8"},
      {"POT_VLAST", {"KAT_PAR_KOD_BZL"}, {"KAT_PAR_KOD_JP"}, {"KAT_PAR_KOD_OST"}, "9"},
      {"SKUPPARC", {"SKUPPARC_BZL"}, {"SKUPPARC_JP"}, {"SKUPPARC_OST"}, "S1"},
      {"INV_CIS", {"INV_CIS_BZL"}, {"INV_CIS_JP"}, {"INV_CIS_OST"}, "INV-3"},
      {"CISLO_TEL_Lom", {"CISLO_TEL_BZL"}, {"CISLO_TEL_JP"}, {"CISLO_TEL_OST"}, "11/12"},
      {"BZL", {"BZL"}, {}, {}, "6"},
      {"JP", {}, {"JP"}, {}, "6"},
      {"OST", {}, {}, {"OP"}, "6"},
      {"BZL_VYUZ", {"BZL_VYUZ1"}, {}, {}, ""},
      {"OST_VYUZ", {}, {}, {"OP_VYUZ"}, "cesta"},
      {"DRUH_POZ", {}, {"DRUH_POZ_JP"}, {"DRUH_POZ_OST"}, "10"},
  };
  for (const Row& row : rows) {
    for (std::size_t k = 0; k < kNeporostni.size(); ++k) {
      const auto& names = k == 0 ? row.bzl : k == 1 ? row.jp : row.ost;
      for (const std::string& name : names) {
        SCOPED_TRACE(kNeporostni[k] + "." + name + " / " + row.base);
        // A fresh element for each name keeps values written for one alias from showing up under
        // the next.
        auto e = Novy(kNeporostni[k]);
        ASSERT_TRUE(e->HasProperty(row.base));
        // BZL_VYUZ1 is the one alias that is read-only, so it has its own checks and skips the
        // round trip below.
        if (name == "BZL_VYUZ1") {
          // Reads the use text; writing it stores nothing.
          e->SetPropertyText("BZL_VYUZ", "pastvina");
          EXPECT_EQ(e->GetPropertyText(name), "pastvina");
          e->SetPropertyText(name, "jiné");
          EXPECT_EQ(e->GetPropertyText("BZL_VYUZ"), "pastvina");
          continue;
        }
        // Both directions are checked: writing the alias must be visible under the base name, and
        // writing the base must be visible under the alias.
        e->SetPropertyText(name, row.value);
        EXPECT_EQ(e->GetPropertyText(row.base), row.value);
        e->SetPropertyText(row.base, "3");
        EXPECT_EQ(e->GetPropertyText(name), "3");
      }
    }
  }
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, KeysRenameAndDesignations) {
  Strom<> t;
  auto* b = new TBezlesi();
  auto* j = new TJinyPozemek();
  auto* o = new TOstatni();
  t.por->BezlesiMN()->SetNextElement(b);
  t.por->JinyPozemekMN()->SetNextElement(j);
  t.por->OstatniMN()->SetNextElement(o);
  // Writing the key also renames the element; TJinyPozemek is named with "JINE", and OP reads the
  // same key as OST.
  b->SetPropertyText("BZL", "3");
  j->SetPropertyText("JP", "4");
  o->SetPropertyText("OST", "5");
  EXPECT_EQ(b->Name(), "BZL 3");
  EXPECT_EQ(j->Name(), "JINE 4");
  EXPECT_EQ(o->Name(), "OST 5");
  EXPECT_EQ(o->GetPropertyText("OP"), "5");
  // The designation is the owning stand's "12a1" followed by the kind and the key; an element
  // outside any stand has an empty prefix and no OwnerPorost.
  EXPECT_EQ(b->GetPropertyText("CeleOznaceni"), "12a1 Bezlesí: 3");
  EXPECT_EQ(j->GetPropertyText("CeleOznaceni"), "12a1 JinPoz: 4");
  EXPECT_EQ(o->GetPropertyText("CeleOznaceni"), "12a1 Ostatni: 5");
  EXPECT_EQ(framework::GetElementProperty(o, "OwnerPorost"), t.por);
  TOstatni alone;
  alone.SetOST(2);
  EXPECT_EQ(alone.GetPropertyText("CeleOznaceni"), " Ostatni: 2");
  EXPECT_EQ(framework::GetElementProperty(&alone, "OwnerPorost"), nullptr);

  // Parcel parts hang below the non-stand areas; owner numbers below every area.
  EXPECT_EQ(b->CastParcelyMN()->GetPredponaName(), "CParc");
  EXPECT_EQ(b->Nasobny_VlastnikMN()->GetPredponaName(), "NasVlast");
  // The parcel-part set is made once and the same pointer comes back on every call.
  EXPECT_EQ(b->CastParcelyMN(), b->CastParcelyMN());
  // The two child sets, parcel parts and owner numbers, are the element's only children here.
  EXPECT_EQ(b->Count(), 2);
}

TEST_F(AreaTest, ParcelPartAreasInSquareMetres) {
  TCastParcely p;
  p.SetPropertyText("PAR_P0r", "1,23456");
  p.SetPropertyText("PAR_Vr", "0,5");
  p.SetCP_P0r(0.00004);
  EXPECT_EQ(p.GetPlocha0(), 1.23456);
  EXPECT_EQ(p.GetVymera(), 0.5);
  // Square metres are hectares times 10000, rounded: 1.23456 ha gives 12346 and 0.5 ha gives 5000.
  EXPECT_EQ(p.GetPropertyText("PAR_P0"), "12346");
  EXPECT_EQ(p.GetPropertyText("PAR_V"), "5000");
  // CP_P0r has its own storage, apart from Plocha0; 0.00004 ha is 0.4 m², which rounds to 0.
  EXPECT_EQ(p.GetPropertyText("CP_P0"), "0");
  p.SetCP_P0r(1e12);
  // 1e12 ha is far beyond the 32-bit range, and the text reads 2147483647, the largest 32-bit
  // signed value.
  EXPECT_EQ(p.GetPropertyText("CP_P0"), "2147483647");
}

TEST_F(AreaTest, TrackedProperties) {
  struct Case {
    const char* cls;
    std::vector<std::string> tracked;
  };
  const std::vector<Case> cases = {
      {"TPorostniSkupina",
       {"PSK", "PSK_P", "PSK_P_VORG", "KU_KOD", "KVAL_P", "SKUPPARC", "LES_URAD", "HOSP_ZP",
        "TER_TYP", "LT", "PSK_V", "PRIB_VZD", "StareOzn", "DAN", "POT_VLAST", "Uzivatel",
        "Terenni_skupina", "SLT", "PSK_TEXT", "Face", "BotanLok", "SegmVyv", "TypManag"}},
      {"TBezlesi",
       {"BZL", "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL", "BZL_P_st",
        "BZL_V_st", "KVAL_P_BZL", "BZL_VYUZ", "BZL_DRUH", "POT_VLAST_BZL", "SKUPPARC_BZL",
        "INV_CIS_BZL"}},
      {"TJinyPozemek",
       {"JP", "MAJ_KOD_JP", "MAJ_DRUH_JP", "KU_KOD_JP", "LES_URAD_JP", "JP_P_st", "JP_V_st",
        "KVAL_P_JP", "JP_VYUZ", "JP_DRUH", "POT_VLAST_JP", "SKUPPARC_JP", "DRUH_POZ_JP",
        "INV_CIS_JP"}},
      {"TOstatni",
       {"OST", "MAJ_KOD_OST", "MAJ_DRUH_OST", "KU_KOD_OST", "LES_URAD_OST", "OST_P_st",
        "OST_V_st", "KVAL_P_OST", "OST_VYUZ", "POT_VLAST_OST", "SKUPPARC_OST", "DRUH_POZ_OST",
        "OP_DRUH", "INV_CIS_OST"}},
      {"TKategorie1", {"KATEGORIE"}},
      {"TZvlSt", {"ZVL_STATUT"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TElement> e(framework::NemorClasses().FindClass(c.cls)->Create());
    auto* prvek = e->As<TObecnyLesniPrvek>();
    // VytvorVlastnosti builds one status child per tracked property, named "VLAS " plus the
    // property, in the order the expected list gives.
    prvek->VytvorVlastnosti();
    std::vector<std::string> names;
    for (TElement* status : prvek->Vlastnosti()->Elements()) names.push_back(status->Name());
    std::vector<std::string> expected;
    for (const std::string& p : c.tracked) {
      expected.push_back("VLAS " + p);
      // Every tracked name must also be a real property of the class, so a status child never
      // refers to a missing property.
      EXPECT_TRUE(e->HasProperty(p)) << c.cls << " " << p;
    }
    EXPECT_EQ(names, expected) << c.cls;
  }
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
