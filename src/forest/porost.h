#pragma once
// The stand: keyed by its number, holding stand groups, non-forest areas,
// other lands and other areas, and its cadastre table.
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TDilec;

class TPorost : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TPorost, TLesniSlozenyPrvek)

  const std::string& GetPOR() const { return por_; }
  // Renames the stand: in its set, else "POR " + key. A value that is blank
  // after trimming changes nothing.
  void SetPOR(const std::string& value);

  TPorostniSkupinaMN* PorostniSkupinaMN() { return Potomek<TPorostniSkupinaMN>("PorostniSkupinaMN"); }
  TBezlesiMN* BezlesiMN() { return Potomek<TBezlesiMN>("BezlesiMN"); }
  TOstatniMN* OstatniMN() { return Potomek<TOstatniMN>("OstatniMN"); }
  TJinyPozemekMN* JinyPozemekMN() { return Potomek<TJinyPozemekMN>("JinyPozemekMN"); }
  TPorostniSkupinaMN* SmazanyPorostniSkupinaMN() {
    return Potomek<TPorostniSkupinaMN>("SmazanyPorostniSkupinaMN");
  }
  TBezlesiMN* SmazanyBezlesiMN() { return Potomek<TBezlesiMN>("SmazanyBezlesiMN"); }
  TOstatniMN* SmazanyOstatniMN() { return Potomek<TOstatniMN>("SmazanyOstatniMN"); }
  TJinyPozemekMN* SmazanyJinyPozemekMN() { return Potomek<TJinyPozemekMN>("SmazanyJinyPozemekMN"); }

  // The owning sub-compartment, nullptr when there is none.
  TDilec* OwnerDilec();
  // "Porost: " + the sub-compartment's CeleOznaceni + POR.
  std::string CeleOznaceni();
  // The sub-compartment's short designation + POR ("12a1").
  std::string CeleOznaceniKratce();

 private:
  std::string por_;
};

// The name under which model files carry stands.
class TPorostMoje : public TPorost {
  LESTRA_CLASS(TPorostMoje, TPorost)
};

// The key of a storey among the forest-management record rows: the compartment
// number padded on the left with "-" to four characters, then DIL, POR, PSK and
// ETAZ ("--12a11A1").
std::string OddDilPorPskEtMinus(std::int32_t odd, std::string_view dil, std::string_view por,
                                std::string_view psk, std::string_view etaz);

}  // namespace lestra::forest
