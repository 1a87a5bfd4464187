/*
 * Manages an owner's stand lists and reads stand names. Each owner is built with four stand sets,
 * in the order of kJmenaPorostu. A set loaded from a model file replaces the constructor's set of
 * the same name, and Porosty finds a set by that name. SeznamPorostu turns a set into a line of
 * words. ZapisPorostyOLH reads such a line back and moves entries into one manager's set. Every
 * word is checked with RozeberJmenoPorostu, which splits a stand name into compartment number,
 * part letter, and either a stand letter or a stand-group key.
 */
#include "forest/majetky.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "forest/stand_group_key.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::forest {
namespace {

// The index is the manager number, with 0 for all of the owner's stands; Porosty(olh) relies on
// this order.
constexpr const char* kJmenaPorostu[4] = {"MajPoPorostechMN", "MajPoPorostechOLH1MN",
                                          "MajPoPorostechOLH2MN", "MajPoPorostechOLH3MN"};
// More stands than this are not listed.
constexpr std::int32_t kNejvicePorostu = 100;

// Without leading and trailing blanks and control characters.
std::string trimmed(std::string_view text) {
  // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above from counting as blanks, so only
  // ASCII control characters and spaces are cut.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

// Rounds to four decimals, for example 1.23456 -> 12345.6 -> 12346 -> 1.2346.
double round4(double x) { return std::round(x * 10000.0) / 10000.0; }

// Splits only on the space character, and runs of spaces give no empty words, so "  1A2  3B "
// gives {"1A2", "3B"}. A tab stays inside a word.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  for (const auto& s : list)
    if (s == item) return true;
  return false;
}

// How an entry is written in a stand list, blanks removed: the word that
// stands for it.
std::string slovoPorostu(const TMajPoPorostech& entry) {
  return framework::RemoveSpaces(entry.GetODD_DIL_POR());
}

// The set's last entry written as the word, nullptr when none.
TMajPoPorostech* entryOf(const TMajPoPorostechMN* set, const std::string& word) {
  TMajPoPorostech* found = nullptr;
  if (set != nullptr)
    for (TElement* e : set->Elements())
      if (auto* p = e ? e->As<TMajPoPorostech>() : nullptr)
        if (slovoPorostu(*p) == word) found = p;
  return found;
}

}  // namespace

// Calls the base SetNextElement directly, so the override's search for a same-named set is skipped
// while the sets are first appended.
Tmajetky::Tmajetky() {
  for (const char* name : kJmenaPorostu) {
    auto* set = new TMajPoPorostechMN();
    set->SetName(name);
    TObecnyLesniPrvek::SetNextElement(set);
  }
}

// A stand set whose name matches an existing set, ignoring case, goes to FreeElement and the new
// set takes its index, so the set order stays as the constructor made it. Any other element, or a
// stand set with no match, is appended.
void Tmajetky::SetNextElement(TElement* element) {
  if (element != nullptr && element->As<TMajPoPorostechMN>() != nullptr) {
    for (int i = 0; i < Count(); ++i) {
      TElement* old = GetElement(i);
      if (old != nullptr && old != element && old->As<TMajPoPorostechMN>() != nullptr &&
          platform::equalsIgnoreCase(old->Name(), element->Name())) {
        FreeElement(old);
        InsertElement(i, element);
        return;
      }
    }
  }
  TObecnyLesniPrvek::SetNextElement(element);
}

// Manager numbers outside 0..3 give nullptr. If two sets carry the same name, the later one is
// returned.
TMajPoPorostechMN* Tmajetky::Porosty(int olh) const {
  if (olh < 0 || olh > 3) return nullptr;
  TMajPoPorostechMN* found = nullptr;
  for (TElement* e : Elements())
    if (auto* set = e ? e->As<TMajPoPorostechMN>() : nullptr)
      if (platform::equalsIgnoreCase(set->Name(), kJmenaPorostu[olh])) found = set;
  return found;
}

void Tmajetky::SetMAJ_NAZ_C_DBF(const std::string& value) {
  // The text is converted from code page 852 to UTF-8 before it is stored.
  MAJ_NAZ_C = platform::toUtf8(value, platform::CodePage::Cp852);
}

std::string Tmajetky::GetMAJ_KOD_C0() const {
  // For example " 42 " becomes "00042".
  return framework::PadLeft(trimmed(MAJ_KOD_C), 5, '0');
}

std::string Tmajetky::GetMAJ_NAZ_C1() const { return platform::utf8Left(MAJ_NAZ_C, 50); }

std::string Tmajetky::GetMAJ_NAZ_C2() const {
  // Cuts at the byte length of the first 50 characters, so a multibyte character is never split. A
  // name of 50 characters or fewer gives "".
  return MAJ_NAZ_C.substr(platform::utf8Left(MAJ_NAZ_C, 50).size());
}

double Tmajetky::GetLesniPoz_C() const { return round4(lesniPoz); }
double Tmajetky::GetJinePoz_C() const { return round4(jinePoz); }

std::string Tmajetky::SeznamPorostu(int olh) const {
  const TMajPoPorostechMN* set = Porosty(olh);
  if (set == nullptr) return " ";
  // Count() is the set's whole element count, so the limit is checked before entries are filtered
  // by type.
  if (set->Count() > kNejvicePorostu) return "příliš mnoho";
  // The result always starts with a blank; entries "1A2" and "3B" give " 1A2 3B", and an empty set
  // gives " ".
  std::string text = " ";
  bool first = true;
  for (TElement* e : set->Elements())
    if (auto* p = e ? e->As<TMajPoPorostech>() : nullptr) {
      if (!first) text += ' ';
      // Without blanks, so that every entry is one word of the list and a list
      // read can be written back.
      text += slovoPorostu(*p);
      first = false;
    }
  return text;
}

void Tmajetky::ZapisPorostyOLH(int olh, const std::string& value) {
  TMajPoPorostechMN* list = Porosty(olh);
  TMajPoPorostechMN* all = Porosty(0);
  if (list == nullptr || all == nullptr) return;
  const std::string text = trimmed(value);
  // Both sides are trimmed, so writing back the list as shown (including "příliš mnoho") changes
  // nothing.
  if (text == trimmed(SeznamPorostu(olh))) return;
  const std::vector<std::string> given = words(text);
  // Entries leave a manager's list only by joining another manager's.
  for (TElement* e : list->Elements())
    if (auto* p = e ? e->As<TMajPoPorostech>() : nullptr)
      if (!contains(given, slovoPorostu(*p))) {
        platform::ui().message(
            "V porostech OLH nelze mazat, pokud chcete ubrat porost, zapište jej k novému OLH. "
            "Oddělujte mezerou.");
        return;
      }
  // Additions are collected first and applied only after every word has been read, so one
  // unreadable word leaves the list untouched.
  std::vector<TMajPoPorostech*> toAdd;
  for (const std::string& w : given) {
    JmenoPorostu stand = RozeberJmenoPorostu(w);
    if (!stand.chyba.empty()) {
      platform::ui().message("Chyba při vkládání porostu u OLH" + std::to_string(olh) + ":\"" +
                             stand.chyba + "\"");
      return;
    }
    TMajPoPorostech* entry = entryOf(all, w);
    // Looks the word up among all the owner's stands, so the entry that is added is the same
    // object held in set 0.
    if (entry == nullptr) {
      // Nothing to add for a stand the owner does not have.
      platform::ui().message(" Porost \"" + w + "\" nepatří majiteli.");
      continue;
    }
    // This test runs before anything is added, so a word written twice ("3B 3B") can be collected
    // twice; the IndexOfElement check below keeps it from entering the list twice.
    if (entryOf(list, w) == nullptr) toAdd.push_back(entry);
  }
  for (TMajPoPorostech* entry : toAdd) {
    if (list->IndexOfElement(entry) >= 0) continue;
    // After joining this manager's set, the entry is passed to SetElementToRemove of each of the
    // other two managers' sets.
    list->SetNextElement(entry);
    for (int other = 1; other <= 3; ++other)
      if (other != olh)
        if (TMajPoPorostechMN* set = Porosty(other)) set->SetElementToRemove(entry);
  }
}

// Field entries are stored members. ODB_SPR_C is a second name for OLH_C. MAJ_NAZ_C_DBF reads the
// name as stored and writes it through the code-page conversion. Computed entries without a setter
// are read-only.
LESTRA_PROPERTIES(Tmajetky) {
  using T = Tmajetky;
  c.Field<&T::MAJ_KOD_C>("MAJ_KOD_C");
  c.Field<&T::KU_KOD_C>("KU_KOD_C");
  c.Field<&T::MAJ_NAZ_C>("MAJ_NAZ_C");
  c.Field<&T::MAJ_DRUH_C>("MAJ_DRUH_C");
  c.Field<&T::OLH_C>("OLH_C");
  c.Field<&T::LV_C>("LV_C");
  c.Field<&T::PARCIS_C>("PARCIS_C");
  c.Field<&T::PARPOD_C>("PARPOD_C");
  c.Field<&T::PARDIL_C>("PARDIL_C");
  c.Field<&T::PARVYM_C>("PARVYM_C");
  c.Field<&T::DRUH_POZ_C>("DRUH_POZ_C");
  c.Field<&T::PUPFL_C>("PUPFL_C");
  c.Field<&T::RodneCis_C>("RodneCis_C");
  c.Field<&T::JmePrijm_C>("JmePrijm_C");
  c.Field<&T::ICO_C>("ICO_C");
  c.Field<&T::ObchodJm_C>("ObchodJm_C");
  c.Field<&T::Zastupce_C>("Zastupce_C");
  c.Field<&T::AdrObec_C>("AdrObec_C");
  c.Field<&T::AdrUlice_C>("AdrUlice_C");
  c.Field<&T::AdrCDomu_C>("AdrCDomu_C");
  c.Field<&T::Obec_C>("Obec_C");
  c.Field<&T::OSTATNI_C>("OSTATNI_C");
  c.Field<&T::CISJEDN_C>("CISJEDN_C");
  c.Field<&T::DATVYDANI_C>("DATVYDANI_C");
  c.Field<&T::UZIVATEL_C>("UZIVATEL_C");
  c.Field<&T::ZADATEL_C>("ZADATEL_C");
  c.Field<&T::CISORG_C>("CISORG_C");
  c.Field<&T::NAJDATE_C>("NAJDATE_C");
  c.Field<&T::NAJPLAT_C>("NAJPLAT_C");
  c.Field<&T::CJ_ROZHOD_C>("CJ_ROZHOD_C");
  c.Field<&T::NAHRADA_C>("NAHRADA_C");
  c.Field<&T::POZN_C>("POZN_C");
  c.Field<&T::UZIV_C>("UZIV_C");
  c.Field<&T::DOHODA_C>("DOHODA_C");
  c.Field<&T::CjOU_C>("CjOU_C");
  c.Field<&T::LES_URAD_nazev_C1>("LES_URAD_nazev_C1");
  c.Field<&T::JmePrijmZpln_C>("JmePrijmZpln_C");
  c.Field<&T::PSCZpln_C>("PSCZpln_C");
  c.Field<&T::EMailZpln_C>("EMailZpln_C");
  c.Field<&T::ObecZpln_C>("ObecZpln_C");
  c.Field<&T::TelefonZpln_C>("TelefonZpln_C");
  c.Field<&T::UliceZpln_C>("UliceZpln_C");
  c.Field<&T::CDomuZpln_C>("CDomuZpln_C");
  c.Field<&T::FaxZpln_C>("FaxZpln_C");
  c.Field<&T::VPred_C>("VPred_C");
  c.Field<&T::DnePred_C>("DnePred_C");
  c.Field<&T::PrilohyPred_C>("PrilohyPred_C");
  c.Field<&T::ZastOU_C>("ZastOU_C");
  c.Field<&T::PoznamkaDoMapy_C>("PoznamkaDoMapy_C");
  c.Field<&T::OLH1_C>("OLH1_C");
  c.Field<&T::OLH2_C>("OLH2_C");
  c.Field<&T::OLH3_C>("OLH3_C");
  c.Field<&T::TEZB_VYP_C>("TEZB_VYP_C");
  c.Field<&T::TEZB_MAX_C>("TEZB_MAX_C");
  c.Field<&T::PSC_C>("PSC_C");
  c.Field<&T::KOD_C>("KOD_C");
  c.Field<&T::DOPLKOD_C>("DOPLKOD_C");
  c.Field<&T::TEZB_VYCH_C>("TEZB_VYCH_C");
  c.Field<&T::ZAS_CEL_C>("ZAS_CEL_C");
  c.Alias<&T::OLH_C>("ODB_SPR_C");
  c.Alias<&T::GetMAJ_NAZ_C, &T::SetMAJ_NAZ_C_DBF>("MAJ_NAZ_C_DBF");
  c.Computed<&T::GetMAJ_KOD_C0>("MAJ_KOD_C0");
  c.Computed<&T::GetMAJ_NAZ_C1>("MAJ_NAZ_C1");
  c.Computed<&T::GetMAJ_NAZ_C2>("MAJ_NAZ_C2");
  c.Computed<&T::GetPSC_txt_C>("PSC_txt_C");
  c.Computed<&T::GetLesniPoz_C>("LesniPoz_C");
  c.Computed<&T::GetJinePoz_C>("JinePoz_C");
  c.Computed<&T::GetNamePorostu>("NamePorostu");
  // The manager lists are marked NotSaved; their setters change the stand sets instead of a stored
  // text.
  c.Computed<&T::GetNamePorostuOLH1, &T::SetNamePorostuOLH1>("NamePorostuOLH1",
                                                             framework::Saving::NotSaved);
  c.Computed<&T::GetNamePorostuOLH2, &T::SetNamePorostuOLH2>("NamePorostuOLH2",
                                                             framework::Saving::NotSaved);
  c.Computed<&T::GetNamePorostuOLH3, &T::SetNamePorostuOLH3>("NamePorostuOLH3",
                                                             framework::Saving::NotSaved);
}

TmajetkyMN::TmajetkyMN() : TLesniMnozina(Tmajetky::StaticClass(), "CiMaj") {}

LESTRA_PROPERTIES(TmajetkyMN) { c.Field<&TmajetkyMN::TridenoPodle>("TridenoPodle"); }

// ---------------------------------------------------------------- stand names

JmenoPorostu RozeberJmenoPorostu(std::string_view name) {
  JmenoPorostu r;
  const std::string n(name);
  const std::string start = "Jmeno porostu nebo porostni skupiny \"" + n;
  std::size_t i = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  // Leading digits give the compartment number, so "0012A3" gives odd 12. No leading digit, or a
  // number too large for int32 (from_chars reports out of range), gives the same error.
  if (i == 0 || std::from_chars(name.data(), name.data() + i, r.odd).ec != std::errc()) {
    r.chyba = start + "\" musí obsahovat císlo oddělení.";
    return r;
  }
  if (i == name.size()) {
    r.chyba = start + "\" musí obsahovat označení dílce.";
    return r;
  }
  char32_t cp = 0;
  // decodeUtf8OrByte returns the length it read, so a multibyte part letter is kept whole. The
  // letter is refused only when upper-casing changes it.
  std::size_t next = i + platform::decodeUtf8OrByte(name, i, cp);
  if (platform::upperChar(cp) != cp) {
    r.chyba = start + "\" musí být označení dílce velkým písmenem.";
    return r;
  }
  r.dil = n.substr(i, next - i);
  i = next;
  std::string designation;
  // A non-digit after the part letter is the stand letter, and anything after it counts as a group
  // key. A digit there starts the group key instead. For example "12Ab" gives por "b", "12A3b"
  // gives key text "3b", "12Ab3" has both and fails, and "12A" has neither and fails.
  if (i < name.size() && !(name[i] >= '0' && name[i] <= '9')) {
    next = i + platform::decodeUtf8OrByte(name, i, cp);
    r.por = n.substr(i, next - i);
    designation = n.substr(next);
  } else {
    designation = n.substr(i);
  }
  if (r.por.empty() && designation.empty()) {
    r.chyba = "V \"" + n + "\" musí být jméno porostu nebo porostni skupiny.";
    return r;
  }
  if (!r.por.empty() && !designation.empty()) {
    r.chyba = "V \"" + n + "\" je jméno porostu \"" + r.por +
              "\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď jedno nebo druhé.";
    return r;
  }
  if (!designation.empty()) {
    r.psk = NormalizovanyKlicSkupiny(designation);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string& g = r.psk;
    // A sound key has at least three bytes: a blank or digit, then a digit, then a blank or a
    // lower-case letter. "12a" passes and "1a" is too short. On failure psk stays filled alongside
    // chyba.
    bool sound = g.size() >= 3 && (g[0] == ' ' || isDigit(g[0])) && isDigit(g[1]);
    if (sound) {
      char32_t third = 0;
      platform::decodeUtf8OrByte(g, 2, third);
      sound = third == U' ' ||
              (platform::lowerChar(third) == third && platform::upperChar(third) != third);
    }
    if (!sound)
      r.chyba = "V \"" + n + "\" je jméno porostní skupiny  \"" + r.psk + "\" uvedeno chybně. ";
  }
  return r;
}

}  // namespace lestra::forest
