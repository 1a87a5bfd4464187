/*
 * Helpers that build storey trees for tests. Each Pridej* function allocates a node, appends it to
 * its parent's set through SetNextElement, then sets its key and returns the pointer so the caller
 * can set more fields. VyplnEtaz uses them to fill one storey with fixed values, some offset by n,
 * so storeys built with different n differ only in those fields.
 */
#pragma once
// Building storey trees for the tests: members are added to their sets and
// keyed the way readers do it.
#include <string>

#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/zalesneni.h"

namespace lestra::forest::test {

// Every helper keeps the same order: append to the set first, key afterwards.
inline TEtaz* PridejEtaz(TPorostniSkupina& skupina, const std::string& key) {
  auto* etaz = new TEtaz();
  skupina.EtazMN()->SetNextElement(etaz);
  etaz->SetETAZ(key);
  return etaz;
}

inline TDrevina* PridejDrevinu(TEtaz& etaz, const std::string& key) {
  auto* row = new TDrevina();
  etaz.DrevinaMN()->SetNextElement(row);
  row->SetDR_ZKR(key);
  return row;
}

// kind goes to POSKOZ_D and extent to POSKOZ_R; other fields such as POSKOZ_ST are set by the
// caller through the returned pointer, as VyplnEtaz does for the second record.
inline TPoskozeni* PridejPoskozeni(TDrevina& row, int kind, int extent) {
  auto* p = new TPoskozeni();
  row.PoskozeniMN()->SetNextElement(p);
  p->SetPOSKOZ_D(kind);
  p->SetPOSKOZ_R(extent);
  return p;
}

// area is a fraction (double) and share a whole number; e.g. VyplnEtaz passes 0.2 + n and 60 for
// SM.
inline TZalesneni* PridejZalesneni(TEtaz& etaz, const std::string& key, double area, int share) {
  auto* z = new TZalesneni();
  etaz.ZalesneniMN()->SetNextElement(z);
  z->SetZAL_DR(key);
  z->SetZAL_P(area);
  z->SetZAL_DR_P(share);
  return z;
}

// A storey with every stored field set (values vary with n), five species
// rows with two damage records each and two afforestation rows.
inline void VyplnEtaz(TEtaz& etaz, int n) {
  // The storey key is n + 1 while the read key is "E" + n, so n = 0 gives key "1" carrying "E0".
  etaz.SetETAZ(std::to_string(n + 1));
  etaz.SetETAZ_nactene("E" + std::to_string(n));
  etaz.SetHS(41 + n);
  etaz.SetETAZ_PP(0.75 + n);
  etaz.SetETAZ_PS(1.25 + n);
  // Alternates with n: even n gives true, odd n false.
  etaz.SetETAZ_PSMenit(n % 2 == 0);
  etaz.SetPRO_PMenit(true);
  etaz.SetOBMYTI(100 + n);
  etaz.SetOBN_DOBA(20);
  etaz.SetPOC_OBNOVY(80);
  etaz.SetVEK(65 + n);
  etaz.SetZAKM(8);
  etaz.SetKVAL_HS(2);
  etaz.SetM_Z_ZASOBY(3);
  etaz.SetM_TEZ_PROC(15);
  etaz.SetODVOZ_TEZ("I");
  etaz.SetRok_zjisteni_zasoby(2019);
  etaz.SetMZDi(20 + n);
  etaz.SetHOSP_TV("V");
  etaz.SetEKOL_HOD("3");
  etaz.SetSTR_VRS("2");
  etaz.SetPRO_P(0.1);
  etaz.SetPRO_NAL("1");
  etaz.SetPRO_POC(2);
  etaz.SetTV_P(0.4);
  etaz.SetTV_NAL("2");
  etaz.SetTV_POC(1);
  etaz.SetTO_P(0.3 + n);
  etaz.SetTO_NAL("3");
  etaz.SetTO_DUVOD("4");
  etaz.SetTO_ZPUSOB("12");
  etaz.SetTVYB_P(0.05);
  etaz.SetTVYB_NAL("1");
  etaz.SetZP_TEZ_ST(5);
  etaz.SetTER_TYP_ST(6);
  etaz.SetNALEH_ST(7);
  etaz.SetPodil_TO_P(0.125);
  etaz.SetZAL_DRUH("2");
  // One row per species key; per-row numbers grow with i, e.g. BO (i = 2) gets TLOUSTKA 22, VYSKA
  // 20 and DR_ZAS_CEL 614.
  static const char* const kDreviny[] = {"SM", "BK", "BO", "DB", "MD"};
  for (int i = 0; i < 5; ++i) {
    TDrevina* r = PridejDrevinu(etaz, kDreviny[i]);
    r->SetZAST(20);
    r->SetTLOUSTKA(20 + i);
    r->SetVYSKA(18 + i);
    r->SetBON_A(24 + i);
    r->SetZAS_TAB_HA(400 + i);
    r->SetDR_ZAS_HA(300 + i + n);
    r->SetDR_ZAS_CEL(600 + 7 * i);
    r->SetPOCET_KMENU(500 + i);
    r->SetVYCETNI_ZAKLADNA(31.5 + i);
    // Odd rows (BK, DB) get GEN_KLAS "A" and even rows an empty text; VYB_STR and IMISE alternate
    // the same way.
    r->SetGEN_KLAS(i % 2 ? "A" : "");
    r->SetVYB_STR(i % 2 ? "V" : "3");
    r->SetDR_PUVOD("A");
    r->SetIMISE(i % 2 ? "01" : "2");
    r->SetPROC_SOUS(i);
    r->SetDR_KVAL("B");
    r->SetBON_R(3);
    r->SetVi(0.25 * i);
    r->SetDR_CBP(7 + i);
    r->SetMETODA_ZJISTENI_PRIRUSTU(1);
    r->SetPLOCHA_DREVINY(0.3);
    r->SetPOC_JEHL(2);
    r->SetZPZADZAS("1");
    r->SetDR_STAV_ZPRAC("Z");
    r->SetDR_TV(30 + i);
    r->SetN_ProcentoTV(10);
    r->SetN_ObjemHaTV(15 + i);
    r->SetZpZadTV("2");
    r->SetTV_STAV_ZPRAC("T");
    r->SetDR_TO(40 + i);
    r->SetZpZadTO("3");
    r->SetTO_STAV_ZPRAC("O");
    r->SetDR_TVYB(1);
    r->SetZDR_REP("R");
    r->SetHK(4);
    r->SetVolny(9);
    // Exactly one row carries each flag: SM for TO_P, BK for TV_P.
    r->SetJedinaProTO_P(i == 0);
    r->SetJedinaProTV_P(i == 1);
    // The first damage record has kind 1 + i and extent 10 * i + 5, e.g. DB (i = 3) gets kind 4
    // and extent 35; the second has kind 10 + i, extent 45 and POSKOZ_ST 2.
    PridejPoskozeni(*r, 1 + i, 10 * i + 5);
    TPoskozeni* p = PridejPoskozeni(*r, 10 + i, 45);
    p->SetPOSKOZ_ST(2);
  }
  // Two afforestation rows with shares 60 and 40; only the SM area depends on n.
  TZalesneni* z = PridejZalesneni(etaz, "SM", 0.2 + n, 60);
  z->SetZpZadZal(1);
  PridejZalesneni(etaz, "BK", 0.1, 40)->SetZAL_DRUH("2");
}

}  // namespace lestra::forest::test
