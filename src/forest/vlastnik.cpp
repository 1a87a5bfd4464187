/*
 * Builds and parses the six-character owner text made of MAJ_DRUH and MAJ_KOD, and finds an
 * owner's name through the element's management-set holder or, failing that, its code list.
 */
#include "forest/vlastnik.h"

#include "forest/ciselnemor.h"
#include "forest/majetky.h"
#include "forest/nazev_kodu.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"

namespace lestra::forest {

std::string SestimistnyVlastnik(std::int32_t majDruh, std::int32_t majKod) {
  // For example, MAJ_DRUH 3 and MAJ_KOD 42 give "3" + "00042" = "300042".
  return std::to_string(majDruh).append(framework::PadLeft(std::to_string(majKod), 5, '0'));
}

bool RozlozVlastnika(std::string_view text, std::int32_t& majDruh, std::int32_t& majKod) {
  // The length is counted in UTF-8 characters, not bytes; on false both outputs keep their old
  // values.
  if (platform::utf8Length(text) != 6) return false;
  // Six characters of which the first is one byte when the rest is a number.
  const std::string first = platform::utf8Left(text, 1);
  majDruh = framework::IntegerTextOrZero(first);
  // The code starts after the bytes of the first character, so a multi-byte first character is
  // skipped whole.
  majKod = framework::IntegerTextOrZero(text.substr(first.size()));
  return true;
}

std::optional<std::string> NazevMajitele(TObecnyLesniPrvek& prvek, std::int32_t majDruh,
                                         std::int32_t majKod) {
  TOwnerEntity* ownEnt = prvek.ciselNemorOwnEnt();
  if (auto* holder = ownEnt ? ownEnt->As<TCiselNemor>() : nullptr) {
    // When the holder has an LČR link, its answer is returned as it is, even nullopt, and the
    // lists below are not tried.
    if (LcrNazvy* lcr = holder->Lcr()) return lcr->NazevMajitele(majDruh, majKod);
    TmajetkyMN* owners = holder->Mnozina<TmajetkyMN>();
    // An empty owner list falls through to the code list; neither list uses MAJ_DRUH.
    if (owners != nullptr && owners->Count() > 0)
      return owners->HodnotaPodleKlice("MAJ_KOD_C", std::to_string(majKod), "MAJ_NAZ_C");
  }
  if (prvek.Ciselnik() == nullptr) return std::nullopt;
  return NazevKodu(prvek, "tb_Majetky", std::to_string(majKod), "MAJ_KOD", "MAJ_NAZ");
}

}  // namespace lestra::forest
