// The rules of a stand group that walk its storeys: the storey sums, the
// distribution of group totals and the recomputation after an area change.
#include <algorithm>
#include <set>
#include <vector>

#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porostni_skupina.h"
#include "forest/prepocet_skupiny.h"
#include "forest/storey_helpers.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// Program-wide answer "for all cases" to the blue TO-area question. It stays empty until a
// YesToAll or NoToAll answer is given, and ZapomenOdpovediVsem clears it.
std::optional<bool> g_zmenaPlochyTO;
// The same kind of remembered answer, for the question about partial areas exceeding the group
// area.
std::optional<bool> g_zmenaParcialniPlochy;

// Collects the live storeys of EtazMN (the set is created on first use) in set order. Null
// elements and elements that are not TEtaz are skipped.
std::vector<TEtaz*> Etaze(TPorostniSkupina& skupina) {
  std::vector<TEtaz*> etaze;
  for (TElement* e : skupina.EtazMN()->Elements())
    if (auto* etaz = e ? e->As<TEtaz>() : nullptr) etaze.push_back(etaz);
  return etaze;
}

// Asks unless an answer for all cases was given before; remembers such an answer.
bool Zeptej(std::optional<bool>& vsem, const std::vector<std::string>& lines) {
  // Once YesToAll or NoToAll has been stored, no dialog appears again until the answers are
  // forgotten.
  if (vsem) return *vsem;
  switch (platform::ui().questionForAllCases("Dotaz na změnu těž.plochy.", lines)) {
    case platform::AnswerForAll::Yes: return true;
    case platform::AnswerForAll::No: return false;
    case platform::AnswerForAll::YesToAll: vsem = true; return true;
    case platform::AnswerForAll::NoToAll: vsem = false; return false;
  }
  // Any answer outside the four handled cases counts as No.
  return false;
}

// Blue colouring marks a value treated as fixed: blue partial areas are kept, and blue DR_TO or
// TO_P_VORG drive the TO question.
bool Modra(TObecnyLesniPrvek* e, std::string_view property) {
  return JeModra(BarvaVlastnosti(e, property));
}

// The recomputation of one storey after a change of its areas or volumes.
void PrepocitejEtaz(TEtaz& etaz) { etaz.PrepocetEtaze(); }
// The recomputation of a storey's thinning values after TV_P changed.
void PrepocitejProbirkyEtaze(TEtaz& etaz) { etaz.PrepocetProbirek(); }

// The edited flag is set only when the old and new values differ at three decimals. The value
// itself is always written.
void NastavETAZ_PP(TEtaz& etaz, double value) {
  if (!framework::SameRounded(3, etaz.GetETAZ_PP(), value)) etaz.SetBylEditovan(true);
  etaz.SetETAZ_PP(value);
}

}  // namespace

std::optional<bool> OdpovedVsemZmenaPlochyTO() { return g_zmenaPlochyTO; }
std::optional<bool> OdpovedVsemZmenaParcialniPlochy() { return g_zmenaParcialniPlochy; }
// After this, the next recomputation asks both questions again.
void ZapomenOdpovediVsem() {
  g_zmenaPlochyTO.reset();
  g_zmenaParcialniPlochy.reset();
}

// Walks the storeys backwards, so keys "1 " then "2 " give "2/1". Only one trailing blank is
// dropped, so "1  " becomes "1 ".
std::string TPorostniSkupina::PSKzEtaziProKont1() {
  std::string text;
  std::vector<TEtaz*> etaze = Etaze(*this);
  for (auto it = etaze.rbegin(); it != etaze.rend(); ++it) {
    std::string key = (*it)->GetETAZ();
    if (!key.empty() && key.back() == ' ') key.pop_back();
    if (it != etaze.rbegin()) text += "/";
    text += key;
  }
  return text;
}

// The std::set removes duplicates and sorts ascending by bytes, and the reverse walk makes the
// result descending. The range test drops empty keys, "   " itself and anything from "ZZZ" up.
// Lower-case keys are dropped too, since 'a' sorts after 'Z'. Example: keys "2", "1", "2" give
// "2/1".
std::string TPorostniSkupina::PSKzEtazi3() {
  std::set<std::string> keys;
  for (TEtaz* etaz : Etaze(*this)) {
    const std::string& key = etaz->GetETAZ();
    if (key > "   " && key < "ZZZ") keys.insert(key);
  }
  std::string text;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (!text.empty()) text += "/";
    text += *it;
  }
  return text;
}

// Only the total is rounded (via zaokrouhli), not each storey's value.
std::int32_t TPorostniSkupina::CelZakmZEtazi() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetZAKM();
  return zaokrouhli(sum);
}

double TPorostniSkupina::PSK_PzEtaz_PP() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetETAZ_PP();
  return sum;
}

// The old area must be saved before SetPlocha, because the recomputation scales by new area over
// StaraPlocha. A value of 0.001 or less keeps the area, so the ratio is 1. Each storey's
// ObnovPriznakyMenit runs before PrepocetSkupiny reads the storeys' Menit flags.
void TPorostniSkupina::SetPSK_P_VORG(double value) {
  SetStaraPlocha(GetPlocha());
  if (value > 0.001) SetPlocha(value);
  for (TEtaz* etaz : Etaze(*this)) etaz->ObnovPriznakyMenit();
  PrepocetSkupiny(true);
}

// Differs from SetPSK_KVAL_BezVypoctu only in that every storey's PrepocetEtaze also runs.
void TPorostniSkupina::SetPSK_KVAL_Vypocet(std::int32_t value) {
  PlochaZKvality(value);
  PrepocetSkupiny(true);
}

void TPorostniSkupina::SetPSK_KVAL_BezVypoctu(std::int32_t value) {
  PlochaZKvality(value);
  PrepocetSkupiny(false);
}

// ---- group totals ----

double TPorostniSkupina::GetSkup_TO_P() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetTO_P();
  return sum;
}

// With no TO area yet, the whole value goes to the oldest storey: the highest VEK, or the first
// such storey on ties. Otherwise it goes to every storey that already has TO above 0.001.
void TPorostniSkupina::SetSkup_TO_P(double value) {
  ObjemySKurou sKurou;
  std::vector<TEtaz*> etaze = Etaze(*this);
  if (GetSkup_TO_P() <= 0.001) {
    // Without storeys the value is dropped.
    if (etaze.empty()) return;
    TEtaz* nejstarsi = etaze.front();
    for (TEtaz* etaz : etaze)
      if (etaz->GetVEK() > nejstarsi->GetVEK()) nejstarsi = etaz;
    nejstarsi->SetTO_P(value);
    nejstarsi->SetTO_P_ZAL(value);
    PrepocitejEtaz(*nejstarsi);
    return;
  }
  // The first storey with TO is kept for last. Each further one gets the value at once, with one
  // message per extra storey. Only the kept storey also receives TO_P_ZAL.
  TEtaz* cil = nullptr;
  for (TEtaz* etaz : etaze) {
    if (etaz->GetTO_P() <= 0.001) continue;
    if (cil == nullptr) {
      cil = etaz;
      continue;
    }
    platform::ui().message(std::string(" Ve skupině ")
                               .append(CeleOznaceni())
                               .append(" je mytní těžba ve více etážích. Bude načtena do všech "
                                       "etáží, kde je nenulová plocha TO."));
    etaz->SetTO_P(value);
    PrepocitejEtaz(*etaz);
  }
  // Reached when the storeys' TO sum exceeds 0.001 but none alone does, for example two storeys at
  // 0.001 each. Nothing is written then.
  if (cil == nullptr) return;
  cil->SetTO_P_ZAL(value);
  cil->SetTO_P(value);
  PrepocitejEtaz(*cil);
}

double TPorostniSkupina::GetSkup_TV_P() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetTV_P();
  return sum;
}

namespace {

// The one storey whose area (TV_P or PRO_P) is set; nullptr with the message
// when none or several are.
TEtaz* JedinaEtazSPlochou(TPorostniSkupina& skupina, double (TEtaz::*plocha)() const,
                          const char* zadna, const char* vice) {
  std::vector<TEtaz*> etaze = Etaze(skupina);
  double sum = 0;
  for (TEtaz* etaz : etaze) sum += (etaz->*plocha)();
  // The sum is tested first, so a group with no such area gets the "none" message rather than a
  // silent nullptr.
  if (sum <= 0.001) {
    platform::ui().message(std::string(" Ve skupině ").append(skupina.CeleOznaceni()).append(zadna));
    return nullptr;
  }
  TEtaz* found = nullptr;
  for (TEtaz* etaz : etaze) {
    if ((etaz->*plocha)() <= 0.001) continue;
    // A second storey above 0.001 means the "several" message, and nothing is written.
    if (found != nullptr) {
      platform::ui().message(std::string(" Ve skupině ").append(skupina.CeleOznaceni()).append(vice));
      return nullptr;
    }
    found = etaz;
  }
  return found;
}

}  // namespace

// Writes only when exactly one storey has TV_P. Only that storey's thinning values are recomputed,
// not the whole storey.
void TPorostniSkupina::SetSkup_TV_P(double value) {
  TEtaz* etaz = JedinaEtazSPlochou(*this, &TEtaz::GetTV_P,
                                   " neni v Vorgu předmýtní těžba. Ale v těžební mapě je.",
                                   " je předmýtní těžba ve více etážích. To neumím načíst.");
  if (etaz == nullptr) return;
  ObjemySKurou sKurou;
  etaz->SetTV_P(value);
  PrepocitejProbirkyEtaze(*etaz);
}

double TPorostniSkupina::GetSkup_PRO_P() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetPRO_P();
  return sum;
}

void TPorostniSkupina::SetSkup_PRO_P(double value) {
  TEtaz* etaz = JedinaEtazSPlochou(*this, &TEtaz::GetPRO_P,
                                   " neni v Vorgu prořezávka. Ale v těžební mapě je.",
                                   " je prořezávka ve více etážích. To neumím načíst.");
  // PRO_P is written without any storey recomputation.
  if (etaz != nullptr) etaz->SetPRO_P(value);
}

double TPorostniSkupina::GetSkup_TV_PRO_P() {
  double sum = 0;
  for (TEtaz* etaz : Etaze(*this)) sum += etaz->GetTV_P() + etaz->GetPRO_P();
  return sum;
}

// The value is ignored. A combined total is only reported, never distributed.
void TPorostniSkupina::SetSkup_TV_PRO_P(double) {
  platform::ui().message(std::string(" Ve skupině ")
                             .append(CeleOznaceni())
                             .append(" je kombinovaný zásah prořezávka - probírka. To neumím načíst."));
}

// ---- the full recomputation ----

namespace {

// Step 1: the storeys' areas follow the group area S -> P.
void PreskalujPlochyEtazi(const std::vector<TEtaz*>& etaze, double P, double S) {
  // Each area whose Menit flag is set scales by P/S. For example, with S 2 and P 3, an ETAZ_PS of
  // 0.5 becomes 0.75. A single storey takes P outright.
  for (TEtaz* etaz : etaze) {
    if (etaz->GetETAZ_PSMenit())
      etaz->SetETAZ_PS(etaze.size() == 1 ? P : zaokrouhli2(P * etaz->GetETAZ_PS() / S));
    if (etaz->GetPRO_PMenit()) etaz->SetPRO_P(zaokrouhli2(P * etaz->GetPRO_P() / S));
    if (etaz->GetTV_PMenit()) etaz->SetTV_P(zaokrouhli2(P * etaz->GetTV_P() / S));

    bool nektera3 = false;
    // Blue DR_TO rows are reset to ZpZadTO "2" first, so only non-blue rows can still hold the "3"
    // that triggers the question.
    for (int i = 0, n = etaz->PocetDrevin(); i < n; ++i) {
      TDrevina* row = etaz->Drevina(i);
      if (row == nullptr) continue;
      if (Modra(row, "DR_TO")) row->SetZpZadTO("2");
      if (orezane(row->GetZpZadTO()) == "3") nektera3 = true;
    }
    if (nektera3 && Modra(etaz, "TO_P_VORG")) {
      bool zmenit = Zeptej(g_zmenaPlochyTO,
                           {std::string("V etáži ").append(etaz->CeleOznaceni()).append(
                                " je plocha TO modrá, ale zpZadTO je 3."),
                            "Má se plocha to změnit?"});
      // On Yes, TO_P_VORG turns yellow, every row becomes "3" and TO_PMenit is set. On No, every
      // row becomes "2" with blue DR_TO, and TO_PMenit is cleared.
      if (zmenit) NastavBarvuVlastnosti(etaz, "TO_P_VORG", kBarvaZluta);
      for (int i = 0, n = etaz->PocetDrevin(); i < n; ++i) {
        TDrevina* row = etaz->Drevina(i);
        if (row == nullptr) continue;
        row->SetZpZadTO(zmenit ? "3" : "2");
        if (!zmenit) NastavBarvuVlastnosti(row, "DR_TO", kBarvaModra);
      }
      etaz->SetTO_PMenit(zmenit);
    }

    // T is read before TO_P_VORG is written. Podil_TO_P is derived from T/S only while it is below
    // 0.0001, so later rescalings reuse the first share. Example: T 1 and S 4 give 0.25, and P 6
    // then gives TO_P_VORG 1.5.
    const double T = etaz->GetTO_P();
    if (etaz->GetTO_PMenit()) {
      if (etaz->GetPodil_TO_P() < 0.0001) etaz->SetPodil_TO_P(T / S);
      etaz->SetTO_P_VORG(zaokrouhli2(P * etaz->GetPodil_TO_P()));
    }

    if (etaz->GetPlochaZalesneniMenit()) {
      double Z = etaz->GetZAL_P();
      // A Z equal to T at four decimals and above 0.004 is kept as is. A Z equal to the old group
      // area becomes P. Otherwise, when T exceeds 0.004, Z scales with TO_P as read now against T;
      // for example Z 0.5, T 1 and TO_P 1.5 give 0.75.
      if (!framework::SameRounded(4, Z, T) || Z <= 0.004) {
        if (framework::SameRounded(4, Z, S))
          Z = P;
        else if (T > 0.004)
          Z = zaokrouhli2(Z / T * etaz->GetTO_P());
      }
      etaz->SetZAL_P_VORG(Z);
    }
  }
}

// Step 3: the partial areas add up to the group area P.
void RozdelParcialniPlochy(TPorostniSkupina& skupina, const std::vector<TEtaz*>& etaze, double P) {
  const std::size_t n = etaze.size();
  if (n == 0) return;
  const std::int32_t Z = skupina.CelZakmZEtazi();
  std::vector<bool> modra(n);
  bool nejakaModra = false;
  for (std::size_t i = 0; i < n; ++i) nejakaModra |= (modra[i] = Modra(etaze[i], "ETAZ_PP"));

  // With no ZAKM, every storey gets an equal rounded share. For example, P 1 over three storeys
  // gives 0.33 each, and the final step adds the missing 0.01 to the first storey.
  if (Z <= 0) {
    for (TEtaz* etaz : etaze) NastavETAZ_PP(*etaz, zaokrouhli2(P / static_cast<double>(n)));
  } else if (nejakaModra) {
    double B = 0, nemodre = 0;
    std::size_t pocetNemodrych = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (modra[i]) {
        B += etaze[i]->GetETAZ_PP();
      } else {
        nemodre += etaze[i]->GetETAZ_PP();
        ++pocetNemodrych;
      }
    }
    // If the question is answered No, the whole split stops, including the final correction.
    if (P < B - 0.001 &&
        !Zeptej(g_zmenaParcialniPlochy,
                {std::string("Ve skupině ")
                     .append(skupina.CeleOznaceni())
                     .append(" je suma ručně zadanych parciálních ploch ")
                     .append(framework::FormatWidthDecimals(8, 3, B))
                     .append(" vyšší než PSK_P =")
                     .append(framework::FormatWidthDecimals(8, 3, P)),
                 "Mám změnit parciální plochu?"}))
      return;
    // With every storey blue the entered areas stay as they are.
    if (pocetNemodrych == 0) return;
    std::vector<double> vaha(n, 0);
    double W = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t zakm = etaze[i]->GetZAKM();
      if (zakm > 0)
        vaha[i] = zakm;
      else if (nemodre >= 0.00001)
        vaha[i] = etaze[i]->GetETAZ_PP() / nemodre * 10;
      if (!modra[i]) W += vaha[i];
    }
    // R is negative when B exceeds P and the change was allowed, and the shares are then negative
    // too.
    const double R = P - B;
    for (std::size_t i = 0; i < n; ++i) {
      if (modra[i]) continue;
      // Without weights the rest is shared equally.
      double share = W > 0 ? vaha[i] / W * R : R / static_cast<double>(pocetNemodrych);
      NastavETAZ_PP(*etaze[i], zaokrouhli2(share));
    }
  } else {
    // Storeys without ZAKM keep their area, which is taken off P. The others share the rest by
    // ZAKM. Example: P 3 with ZAKM 2, 1 and 0, the last having area 0.6, gives C 2.4, Zp 3 and
    // areas 1.6 and 0.8.
    double C = P, Zp = Z;
    for (TEtaz* etaz : etaze)
      if (etaz->GetZAKM() <= 0) {
        C -= etaz->GetETAZ_PP();
        Zp -= etaz->GetZAKM();
      }
    for (TEtaz* etaz : etaze)
      if (etaz->GetZAKM() > 0) NastavETAZ_PP(*etaz, zaokrouhli2(C * etaz->GetZAKM() / Zp));
  }

  // The rounding remainder goes to the largest partial area (the first one on ties), so the areas
  // sum exactly to P.
  TEtaz* nejvetsi = etaze.front();
  double soucet = 0;
  for (TEtaz* etaz : etaze) {
    soucet += etaz->GetETAZ_PP();
    if (etaz->GetETAZ_PP() > nejvetsi->GetETAZ_PP()) nejvetsi = etaz;
  }
  nejvetsi->SetETAZ_PP(nejvetsi->GetETAZ_PP() + P - soucet);
}

}  // namespace

void TPorostniSkupina::PrepocetSkupiny(bool prepocitatEtaze) {
  ObjemySKurou sKurou;
  const double S = GetStaraPlocha();
  // An old area below 0.001 stops everything with a message, which also avoids dividing by S.
  if (S < 0.001) {
    platform::ui().message(std::string("U skupiny ")
                               .append(CeleOznaceni())
                               .append(" je plocha skupiny rovna 0. Pravděpodobně chyba v P0110."));
    return;
  }
  const double P = GetPlocha();
  std::vector<TEtaz*> etaze = Etaze(*this);
  PreskalujPlochyEtazi(etaze, P, S);
  // Runs between the rescale and the split, so the split reads the storeys as already recomputed.
  if (prepocitatEtaze)
    for (TEtaz* etaz : etaze) PrepocitejEtaz(*etaz);
  RozdelParcialniPlochy(*this, etaze, P);
}

}  // namespace lestra::forest
