#pragma once
// A small unit for the IS HÚL writer tests: one compartment with every kind of
// row, texts holding separators and letters beyond Czech, a storey without
// species rows, shares to balance and a deleted species row; and column lists.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "forest/dilec.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/keyed_lists.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/plosny_prvek.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/registration.h"
#include "forest/zalesneni.h"

namespace lestra::formats::standard::test {

template <class T>
T* Pridej(framework::TEntity* set, std::initializer_list<std::pair<const char*, const char*>> values) {
  auto* e = new T();
  set->SetNextElement(e);
  for (const auto& [name, value] : values) e->SetPropertyText(name, value);
  return e;
}

struct MalyCelek {
  forest::TLHC lhc;
  forest::TOddeleni* odd = nullptr;

  // Compartment 12: sub-compartment "a", stand "1" with two categories and
  // two text lines, stand group "1 a" with two storeys: storey 1 with the
  // species SM 60, BK 40 (damage 2 42) and BO 0 plus a deleted species row;
  // storey 2 without species, with afforestation SM 100 and BK 0. The stand
  // also holds non-forest land 1, other land 2 and other area 3; the stand
  // group and the non-forest land hold a parcel part each.
  explicit MalyCelek(int oddeleni = 12) {
    forest::RegisterForestClasses();
    lhc.SetLHC_KOD(123);
    lhc.SetLHC_NAZ("Lesy Čáslav@&ü");
    lhc.SetMVYCH_DO40(1234.56789);
    lhc.SetPropertyText("ETAT_TO", "100");
    PridejOddeleni(lhc, oddeleni);
  }

  void PridejOddeleni(forest::TLHC& unit, int cislo) {
    unit.OddeleniMN()->SetNovyPrvek("x");
    odd = unit.Oddeleni();
    odd->SetODD(cislo);
    odd->DilecMN()->SetNovyPrvek("x");
    forest::TDilec* dil = odd->Dilec();
    dil->SetDIL("a");
    auto* por = test::Pridej<forest::TPorost>(dil->PorostMN(), {{"POR", "1"}, {"LES_OBL", "41 a"}});
    test::Pridej<forest::TKategorie1>(por->Kategorie1MN(), {{"KATEGORIE", "10"}});
    test::Pridej<forest::TKategorie1>(por->Kategorie1MN(), {{"KATEGORIE", "32a"}});
    por->PridejRadekTextu("Text @ řádek");
    por->PridejRadekTextu("druhý & konec\r\n");

    auto* psk = test::Pridej<forest::TPorostniSkupina>(por->PorostniSkupinaMN(),
                                                       {{"PSK", "1 a"}, {"KU_KOD", "654321"}, {"PSK_TEXT", "x@y&z"}});
    psk->SetPlocha(1.5);
    test::Pridej<forest::TCastParcely>(psk->CastParcelyMN(), {{"PAR_CIS", "123"}, {"CP_CAST", "1/2"}});

    auto* et1 = test::Pridej<forest::TEtaz>(psk->EtazMN(), {{"ETAZ", "1"}});
    et1->SetETAZ_PS(0.125);
    test::Pridej<forest::TDrevina>(et1->DrevinaMN(), {{"DR_ZKR", "SM"}, {"ZAST", "60"}});
    auto* bk = test::Pridej<forest::TDrevina>(et1->DrevinaMN(), {{"DR_ZKR", "BK"}, {"ZAST", "40"}});
    test::Pridej<forest::TPoskozeni>(bk->PoskozeniMN(), {{"POSKOZ_D", "2"}, {"POSKOZ_R", "42"}});
    test::Pridej<forest::TDrevina>(et1->DrevinaMN(), {{"DR_ZKR", "BO"}, {"ZAST", "0"}});
    test::Pridej<forest::TDrevina>(et1->SmazanyDrevinaMN(), {{"DR_ZKR", "MD"}, {"ZAST", "5"}});

    auto* et2 = test::Pridej<forest::TEtaz>(psk->EtazMN(), {{"ETAZ", "2"}});
    et2->SetETAZ_PS(1);
    test::Pridej<forest::TZalesneni>(et2->ZalesneniMN(),
                                     {{"ZAL_DRUH", "P"}, {"ZAL_P", "0,5"}, {"ZAL_DR", "SM"}, {"ZAL_DR_P", "100"}});
    test::Pridej<forest::TZalesneni>(et2->ZalesneniMN(),
                                     {{"ZAL_DRUH", "U"}, {"ZAL_P", "0,25"}, {"ZAL_DR", "BK"}, {"ZAL_DR_P", "0"}});

    auto* bzl = test::Pridej<forest::TBezlesi>(por->BezlesiMN(), {{"BZL", "1"}, {"BZL_VYUZ", "cesta@ä"}});
    bzl->SetPlocha(0.3);
    test::Pridej<forest::TCastParcely>(bzl->CastParcelyMN(), {{"PAR_CIS", "77"}});
    test::Pridej<forest::TJinyPozemek>(por->JinyPozemekMN(), {{"JP", "2"}, {"DRUH_POZ", "10"}, {"JP_VYUZ", "louka"}});
    test::Pridej<forest::TOstatni>(por->OstatniMN(), {{"OST", "3"}, {"OST_VYUZ", "sklad&x"}});
  }
};

// A column list as the ini section gives it: one "name=value" entry per name.
inline std::unique_ptr<forest::TLesniStringListElement> Seznam(const std::vector<std::string>& names,
                                                               const std::string& value = "NE") {
  auto list = std::make_unique<forest::TLesniStringListElement>();
  for (const std::string& n : names) list->AddEntry(n, value);
  return list;
}

inline std::string Obsah(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lestra::formats::standard::test
