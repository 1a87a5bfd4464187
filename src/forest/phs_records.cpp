/*
 * Registers the properties of the management-set holder's records and builds their sets. The
 * matrix rows and thinning rows expose each array cell as its own numbered property through
 * compile-time indices. Derived keys (POC_OBNOVY, CISLOHS_LTSLT, JedinecnyTyp, ODD_DIL_POR,
 * celeOzn, OddDilPor) are computed from fields on each read. Every set is constructed by the same
 * macro with its member class and name prefix.
 */
#include "forest/phs_records.h"

#include <utility>

#include "forest/stand_group_key.h"
#include "framework/text_helpers.h"

namespace lestra::forest {
namespace {

// "<stem>0" ... "<stem>(n-1)" (or from 1) as numbered properties of one array.
template <class T, int... I>
void DeclareNumbered(framework::ClassBuilder<T>& c, std::string_view stem, int first,
                     std::integer_sequence<int, I...>) {
  (c.template Computed<&T::template Get<I>, &T::template Set<I>>(
       std::string(stem) + std::to_string(I + first), framework::Saving::Saved),
   ...);
}

}  // namespace

LESTRA_PROPERTIES(THospSoubPhs) {
  c.Field<&THospSoubPhs::CisRad1>("CisRad1");
  // Declares SlHospSoub0 to SlHospSoub20, each bound to Get<I> and Set<I> of cell I.
  DeclareNumbered(c, "SlHospSoub", 0, std::make_integer_sequence<int, kSloupcuZarvin>());
}

LESTRA_PROPERTIES(TLesTypPhs) {
  DeclareNumbered(c, "SlLesTyp", 0, std::make_integer_sequence<int, kSloupcuZarvin>());
}

LESTRA_PROPERTIES(TDrKtgPhs) {
  using T = TDrKtgPhs;
  c.Field<&T::CisRadku>("CisRadku");
  c.Field<&T::Ktg_ZvlSt>("Ktg_ZvlSt");
  c.Field<&T::ZkrDrev>("ZkrDrev");
  c.Field<&T::DrevPodpur>("DrevPodpur");
}

LESTRA_PROPERTIES(TSpecPodHSPhs) {
  using T = TSpecPodHSPhs;
  c.Field<&T::ZastoupHS>("ZastoupHS");
  c.Field<&T::MinZastoupHS>("MinZastoupHS");
  c.Field<&T::UrciHS>("UrciHS");
  c.Field<&T::PodminHS>("PodminHS");
}

LESTRA_PROPERTIES(TProbirkaPhs) {
  using T = TProbirkaPhs;
  c.Field<&T::Drevina>("Drevina");
  c.Field<&T::Podminka>("Podminka");
  // Numbering starts at 1 here: ProcTV1 reads ProcTV[0] and ProcTV19 reads ProcTV[18].
  DeclareNumbered(c, "ProcTV", 1, std::make_integer_sequence<int, T::kProcent>());
}

// With OBMYTI 110 and OBN_DOBA 30: 110 - 15 = 95, 95 / 10 = 9, giving 91. Division truncates
// toward zero, so OBMYTI 0 with OBN_DOBA 30 gives -15 / 10 = -1 and the result -9.
std::int32_t TCisHs::GetPOC_OBNOVY() const { return ((OBMYTI - OBN_DOBA / 2) / 10) * 10 + 1; }

LESTRA_PROPERTIES(TCisHs) {
  using T = TCisHs;
  // LHC_KOD is computed from the owning entity rather than stored in the record.
  c.Computed<&T::LHC_KODOwnEnt>("LHC_KOD");
  c.Field<&T::CISLO_HS>("CISLO_HS");
  c.Field<&T::NAZEV_HS>("NAZEV_HS");
  c.Field<&T::HOSP_ZP>("HOSP_ZP");
  c.Field<&T::OBMYTI>("OBMYTI");
  c.Field<&T::OBN_DOBA>("OBN_DOBA");
  c.Computed<&T::GetPOC_OBNOVY>("POC_OBNOVY");
  c.Field<&T::MZD>("MZD");
  c.Field<&T::POC_PROR>("POC_PROR");
  c.Field<&T::POC_PROB>("POC_PROB");
  c.Field<&T::POC_MYTKLID>("POC_MYTKLID");
  c.Field<&T::ODVOZ_TEZ>("ODVOZ_TEZ");
}

std::string TMZDHospSoub::GetCISLOHS_LTSLT() const {
  // CISLO_HS 42 with LT_SLT "3K" gives "00042" followed by "3K ".
  return framework::PadLeft(std::to_string(CISLO_HS), 5, '0') + framework::PadRight(LT_SLT, 3);
}

LESTRA_PROPERTIES(TMZDHospSoub) {
  using T = TMZDHospSoub;
  c.Computed<&T::LHC_KODOwnEnt>("LHC_KOD");
  c.Field<&T::CISLO_HS>("CISLO_HS");
  c.Field<&T::MZD>("MZD");
  c.Field<&T::DR_ZKR>("DR_ZKR");
  c.Field<&T::LT_SLT>("LT_SLT");
  c.Computed<&T::GetCISLOHS_LTSLT>("CISLOHS_LTSLT");
}

LESTRA_PROPERTIES(TKodPopis) {
  c.Field<&TKodPopis::Kod>("Kod");
  c.Field<&TKodPopis::Popis>("Popis");
}

LESTRA_PROPERTIES(TOrgUr) { c.Computed<&TOrgUr::LHC_KODOwnEnt>("LHC_KOD"); }

LESTRA_PROPERTIES(TOLH) {
  using T = TOLH;
  c.Computed<&T::LHC_KODOwnEnt>("LHC_KOD");
  c.Field<&T::KOD>("KOD");
  c.Field<&T::JMENO>("JMENO");
  c.Field<&T::OKR_URAD>("OKR_URAD");
  c.Field<&T::CIS_LIC>("CIS_LIC");
}

std::string TTypRozhodnuti::GetJedinecnyTyp() const {
  // Blanks are removed after joining, so "A " and " 12" give "A12".
  return framework::RemoveSpaces(Typ_Dokum + Kod);
}

LESTRA_PROPERTIES(TTypRozhodnuti) {
  using T = TTypRozhodnuti;
  c.Field<&T::Typ_Dokum>("Typ_Dokum");
  c.Field<&T::Kod>("Kod");
  c.Field<&T::Popis>("Popis");
  c.Computed<&T::GetJedinecnyTyp>("JedinecnyTyp");
}

// The key is normalised on write, so GetPSK and GetODD_DIL_POR always see the normalised form.
void TMajPoPorostech::SetPSK(const std::string& value) { psk_ = NormalizovanyKlicSkupiny(value); }

std::string TMajPoPorostech::GetODD_DIL_POR() const {
  // ODD 5, DIL "a", POR "1" and PSK "2b" give "5a12b"; with JP 3 the result is "5a12b3".
  std::string text = std::to_string(ODD) + DIL + POR + psk_;
  if (JP != 0) text += std::to_string(JP);
  return text;
}

LESTRA_PROPERTIES(TMajPoPorostech) {
  using T = TMajPoPorostech;
  c.Field<&T::MAJ_DRUH>("MAJ_DRUH");
  c.Field<&T::MAJ_KOD>("MAJ_KOD");
  c.Field<&T::ODD>("ODD");
  c.Field<&T::DIL>("DIL");
  c.Field<&T::POR>("POR");
  // PSK is registered through its accessors so that loaded values also pass through the
  // normalisation in SetPSK.
  c.Computed<&T::GetPSK, &T::SetPSK>("PSK", framework::Saving::Saved);
  c.Field<&T::JP>("JP");
  c.Field<&T::KU_KOD>("KU_KOD");
  c.Field<&T::OLH>("OLH");
  c.Computed<&T::GetODD_DIL_POR>("ODD_DIL_POR");
}

std::string TTransforDleMajitele::GetceleOzn() const {
  // ODD 12, DIL "b" and POR "2" give "12 b 2".
  return std::to_string(ODD) + " " + DIL + " " + POR;
}

std::string TTransforDleMajitele::GetOddDilPor() const { return std::to_string(ODD) + DIL + POR; }

LESTRA_PROPERTIES(TTransforDleMajitele) {
  using T = TTransforDleMajitele;
  c.Field<&T::ODD>("ODD");
  c.Field<&T::DIL>("DIL");
  c.Field<&T::POR>("POR");
  c.Field<&T::MAJ_DRUH>("MAJ_DRUH");
  c.Field<&T::MAJ_KOD>("MAJ_KOD");
  // Not saved, because it only mirrors the row's name.
  c.Computed<&T::GetZmena_nazev, &T::SetZmena_nazev>("Zmena_nazev", framework::Saving::NotSaved);
  c.Computed<&T::GetceleOzn>("celeOzn");
  c.Computed<&T::GetOddDilPor>("OddDilPor");
}

LESTRA_PROPERTIES(TVybText) { c.Field<&TVybText::VybTxt>("VybTxt"); }

// Each set constructor passes its member class and name prefix to TLesniMnozina and registers no
// properties of its own.
#define LESTRA_PHS_SET(Set, Member, Prefix)                      \
  Set::Set() : TLesniMnozina(Member::StaticClass(), Prefix) {}   \
  LESTRA_PROPERTIES(Set) {}

// For example, TCisHsMN holds TCisHs members under the prefix "CiHS".
LESTRA_PHS_SET(THospSoubPhsMN, THospSoubPhs, "HospSoubPhs")
LESTRA_PHS_SET(TLesTypPhsMN, TLesTypPhs, "LesTypPhs")
LESTRA_PHS_SET(TDrKtgPhsMN, TDrKtgPhs, "DrKtgPhs")
LESTRA_PHS_SET(TSpecPodHSPhsMN, TSpecPodHSPhs, "SpecPodHSPhs")
LESTRA_PHS_SET(TProbirkaPhsMN, TProbirkaPhs, "ProbirkaPhs")
LESTRA_PHS_SET(TCisHsMN, TCisHs, "CiHS")
LESTRA_PHS_SET(TMZDHospSoubMN, TMZDHospSoub, "MzdHS")
LESTRA_PHS_SET(TKodPopisMN, TKodPopis, "KodPop")
LESTRA_PHS_SET(TOrgUrMN, TOrgUr, "OrgUr")
LESTRA_PHS_SET(TOLHMN, TOLH, "CiOLH")
LESTRA_PHS_SET(TTypRozhodnutiMN, TTypRozhodnuti, "TypRozh")
LESTRA_PHS_SET(TMajPoPorostechMN, TMajPoPorostech, "MajPoPor")
LESTRA_PHS_SET(TVybTextMN, TVybText, "VybTxt")
LESTRA_PHS_SET(TTransforDleMajiteleMN, TTransforDleMajitele, "Transf")

#undef LESTRA_PHS_SET

}  // namespace lestra::forest
