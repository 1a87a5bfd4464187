/*
 * Builds an in-memory stand-group tree for benchmarks, with no files involved. Each group holds
 * storeys, each storey holds species rows and afforestation rows, and each species row holds
 * damage records. Every element is attached to its parent's set with SetNextElement right after it
 * is created, and only then are its fields filled. The values are computed from the loop indices
 * (g, e, d, p, z), so the same shape always yields the same tree. The caller owns only the
 * returned set.
 */
#pragma once
// A synthetic stand-group tree for benchmarks: groups of storeys, each with
// species rows (with damage records) and afforestation rows, every stored
// field set to a value that varies with its position.
#include <memory>
#include <string>

#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/zalesneni.h"

namespace lestra::bench {

// Counts per parent. The defaults give 1000 groups, 3000 storeys, 15000 species rows, 30000 damage
// records and 6000 afforestation rows. A zero count skips that level, and no division runs then,
// because each division sits inside its own loop.
struct SyntheticStoreysShape {
  int groups = 1000;
  int storeys = 3;
  int species = 5;
  int damage = 2;
  int afforestation = 2;
};

// The groups of one stand group set; the caller owns it.
inline std::unique_ptr<forest::TPorostniSkupinaMN> SyntheticStoreys(const SyntheticStoreysShape& shape) {
  using namespace forest;
  // The indices are taken modulo 7, so the species code rotates with both the row and the group.
  // For example, d=0 in group 3 gives "DB".
  static const char* const kSpecies[] = {"SM", "BK", "BO", "DB", "MD", "JD", "LP"};
  auto groups = std::make_unique<TPorostniSkupinaMN>();
  for (int g = 0; g < shape.groups; ++g) {
    auto* skupina = new TPorostniSkupina();
    groups->SetNextElement(skupina);
    // Group key is the group number followed by a letter cycling through a–z. For example, g=27
    // gives "28b".
    skupina->SetPSK(std::to_string(g + 1) + std::string(1, static_cast<char>('a' + g % 26)));
    skupina->SetPlocha(1.0 + g % 7);
    for (int e = 0; e < shape.storeys; ++e) {
      auto* etaz = new TEtaz();
      skupina->EtazMN()->SetNextElement(etaz);
      etaz->SetETAZ(std::to_string(e + 1));
      etaz->SetHS(41 + e);
      etaz->SetETAZ_PP(0.5 + 0.25 * e);
      etaz->SetETAZ_PS(0.6 + 0.25 * e);
      etaz->SetOBMYTI(100 + g % 30);
      etaz->SetOBN_DOBA(20);
      etaz->SetVEK(20 + 15 * e + g % 40);
      etaz->SetZAKM(6 + e);
      etaz->SetM_TEZ_PROC(10 + e);
      etaz->SetMZDi(20);
      etaz->SetHOSP_TV("V");
      etaz->SetPRO_P(0.1 * e);
      etaz->SetTV_P(0.2 * e);
      etaz->SetTO_P(0.05 * e);
      etaz->SetTO_NAL("1");
      etaz->SetTO_ZPUSOB("12");
      etaz->SetZAL_DRUH("2");
      for (int d = 0; d < shape.species; ++d) {
        auto* row = new TDrevina();
        etaz->DrevinaMN()->SetNextElement(row);
        row->SetDR_ZKR(kSpecies[(d + g) % 7]);
        // Integer share. With 3 species each row gets 33, so the shares add up to 100 only when
        // the count divides 100.
        row->SetZAST(100 / shape.species);
        row->SetTLOUSTKA(12 + d + e * 5);
        row->SetVYSKA(10 + d + e * 4);
        row->SetBON_A(20 + d);
        row->SetZAS_TAB_HA(350 + 10 * d);
        row->SetDR_ZAS_HA(250 + 7 * d + g % 50);
        row->SetDR_ZAS_CEL(400 + 13 * d + g % 90);
        row->SetPOCET_KMENU(300 + d);
        row->SetVYCETNI_ZAKLADNA(25.5 + d);
        // Alternates "2" and "01" between even and odd rows.
        row->SetIMISE(d % 2 ? "01" : "2");
        row->SetPROC_SOUS(d);
        row->SetDR_TV(10 + d);
        row->SetN_ProcentoTV(8);
        row->SetN_ObjemHaTV(12 + d);
        row->SetDR_TO(5 + d);
        row->SetZpZadTV("2");
        row->SetDR_CBP(6 + d);
        for (int p = 0; p < shape.damage; ++p) {
          auto* posk = new TPoskozeni();
          row->PoskozeniMN()->SetNextElement(posk);
          posk->SetPOSKOZ_D(1 + p + d);
          posk->SetPOSKOZ_R(10 * (p + 1) + d);
        }
      }
      for (int z = 0; z < shape.afforestation; ++z) {
        auto* zal = new TZalesneni();
        etaz->ZalesneniMN()->SetNextElement(zal);
        // Shifted by the storey index, so different storeys of one group start on different
        // species.
        zal->SetZAL_DR(kSpecies[(z + e) % 7]);
        zal->SetZAL_P(0.05 * (z + 1));
        zal->SetZAL_DR_P(100 / shape.afforestation);
        zal->SetZAL_DRUH("2");
      }
    }
  }
  return groups;
}

}  // namespace lestra::bench
