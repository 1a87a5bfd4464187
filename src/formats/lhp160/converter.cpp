/*
 * Builds a forest unit from the records of a fixed-field file: a header, then compartments with
 * sub-compartments, stands, stand groups, storeys, species, damage and afforestation. Fields are
 * addressed by their 1-based number through the reader, and Number caches parsed values per
 * record, dropping the cache whenever the reader's record serial changes. ReadHeader fills the
 * unit and looks it up in a code-list table. Each ReadCompartment call then consumes the
 * consecutive records of one compartment number and returns the finished compartment, or nullptr
 * at the end of the file. The current sub-compartment, stand and storey pointers, and the
 * per-stand map of storeys with their summed proposal areas, live only for the span of one
 * compartment.
 */
#include "formats/lhp160/converter.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "formats/db/table.h"
#include "formats/db/value.h"
#include "forest/dilec.h"
#include "forest/lesni_mnozina.h"
#include "forest/lesni_prvek.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/string_list.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ui_port.h"

namespace lestra::formats::lhp160 {

using framework::TElement;

namespace {

// The published properties the converter writes, by their position.
enum Property {
  // The position of each enumerator must equal the position of its name in PropertyNames, because
  // props_ is built from that list and is addressed by these values.
  LHC_KOD, LHC_NAZ, LHP_OD, LHP_DO, PUVOD_DAT,
  ODD, DIL,
  POR, ORG_UROVEN1, ORG_UROVEN2, KATEG_ST, MAJ_DRUH, DRUH_UZIV_ST, MAJ_KOD, TER_SK_POR_ST, PAS_OHR,
  POR_TEXT, KATEGORIE,
  PSK, PSK_Nactene, LT, SLT, TER_TYP, PRIB_VZD, Plocha, Plocha0,
  ETAZ, ETAZ_nactene, ETAZ_PP, ETAZ_PS, VEK, ZAKM, HS, OBMYTI, OBN_DOBA, ZP_TEZ_ST, TER_TYP_ST,
  NALEH_ST, M_Z_ZASOBY, TO_P, TV_P, PRO_P, TO_NAL, TV_NAL, PRO_NAL,
  DR_ZKR, ZAST, PLOCHA_DREVINY, VYSKA, TLOUSTKA, BON_A, ZAS_TAB_HA, DR_ZAS_CEL, DR_ZAS_HA, DR_TO,
  DR_TV, DR_KVAL, IMISE,
  POSKOZ_D, POSKOZ_R10,
  ZAL_DR, ZAL_DRUH, ZAL_P,
  CeleOznaceni,
};

std::vector<std::string> PropertyNames() {
  return {
      "LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO", "PUVOD_DAT",
      "ODD", "DIL",
      "POR", "ORG_UROVEN1", "ORG_UROVEN2", "KATEG_ST", "MAJ_DRUH", "DRUH_UZIV_ST", "MAJ_KOD",
      "TER_SK_POR_ST", "PAS_OHR",
      "POR_TEXT", "KATEGORIE",
      "PSK", "PSK_Nactene", "LT", "SLT", "TER_TYP", "PRIB_VZD", "Plocha", "Plocha0",
      "ETAZ", "ETAZ_nactene", "ETAZ_PP", "ETAZ_PS", "VEK", "ZAKM", "HS", "OBMYTI", "OBN_DOBA",
      "ZP_TEZ_ST", "TER_TYP_ST", "NALEH_ST", "M_Z_ZASOBY", "TO_P", "TV_P", "PRO_P", "TO_NAL",
      "TV_NAL", "PRO_NAL",
      "DR_ZKR", "ZAST", "PLOCHA_DREVINY", "VYSKA", "TLOUSTKA", "BON_A", "ZAS_TAB_HA", "DR_ZAS_CEL",
      "DR_ZAS_HA", "DR_TO", "DR_TV", "DR_KVAL", "IMISE",
      "POSKOZ_D", "POSKOZ_R10",
      "ZAL_DR", "ZAL_DRUH", "ZAL_P",
      "CeleOznaceni",
  };
}

// Widths of the fields of the unit code.
constexpr int kPoleKodu[] = {2, 3, 4, 5};

// An integer text: blanks around, an optional sign, digits.
bool ParseNumber(std::string_view text, std::int32_t& value) {
  // Whitespace is rejected here; callers pass trimmed text. Magnitudes up to 2147483647 are
  // accepted. Larger values, text that is only a sign, and empty text return false and leave value
  // unchanged.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    if (n > 2147483647) return false;
  }
  value = static_cast<std::int32_t>(negative ? -n : n);
  return true;
}

// Every byte at or below a space, including control characters, is stripped from both ends. Bytes
// of 0x80 and above are kept, so multi-byte UTF-8 characters survive.
std::string Trimmed(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

// Uses localtime_r, so the date is the local calendar day. tm_year and tm_mon are shifted from
// their 1900-based and 0-based forms.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return db::formatDate(db::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

}  // namespace

Lhp160Converter::Lhp160Converter(TUnivStareLHP& reader, ConverterOptions options)
    : reader_(reader), options_(std::move(options)), props_(PropertyNames()) {}

// ------------------------------------------------------------------- fields

void Lhp160Converter::NewRecordCheck() {
  // Comparing against the reader's record serial makes Number's cache belong to exactly one
  // record, so cached values never leak into the next record.
  if (record_ == reader_.RecordSerial()) return;
  record_ = reader_.RecordSerial();
  numbers_.fill(std::nullopt);
}

std::string Lhp160Converter::Text(int field) { return Trimmed(reader_.Field(field)); }

// Empty text counts as 0 with no message. Non-numeric text, for example "12a", is reported once
// and cached as 0, so asking again for the same record repeats no message.
std::int32_t Lhp160Converter::Number(int field) {
  NewRecordCheck();
  auto& cached = numbers_[static_cast<std::size_t>(field - 1)];
  if (cached) return *cached;
  const std::string text = Text(field);
  std::int32_t value = 0;
  if (!text.empty() && !ParseNumber(text, value)) {
    platform::ui().message("Soubor \"" + reader_.FileName() + "\", řádek " +
                           std::to_string(reader_.LineNumber()) + ", pole " + fieldName(field) +
                           ": \"" + text + "\" není číslo; počítá se 0.");
    value = 0;
  }
  cached = value;
  return value;
}

// Falls back to the element's name while its CeleOznaceni text is still empty.
std::string Lhp160Converter::Designation(TElement& e) {
  std::string text = props_.Text(e, CeleOznaceni);
  return text.empty() ? e.Name() : text;
}

void Lhp160Converter::Status(const char* label, TElement& e) {
  framework::ShowStatus(std::string(label).append(Designation(e)));
}

// -------------------------------------------------------------- unit header

void Lhp160Converter::ReadHeader(forest::TLHC& lhc) {
  // Each digit field keeps its width: a number column that lost its leading
  // zeros gets them back.
  std::string code;
  // Fields 2 to 5 are zero-padded on the left to their layout widths and joined. A part with a
  // sign or a non-digit is cleared, so it becomes all zeros. If the joined digits exceed
  // 2147483647, ParseNumber fails and kod stays 0.
  for (int field : kPoleKodu) {
    std::string part = Text(field);
    const std::size_t width = recordLayout()[static_cast<std::size_t>(field - 1)].length;
    std::int32_t ignored = 0;
    if (!part.empty() && (!ParseNumber(part, ignored) || part[0] == '-' || part[0] == '+')) {
      Number(field);  // reported
      part.clear();
    }
    code += std::string(width > part.size() ? width - part.size() : 0, '0') + part;
  }
  std::int32_t kod = 0;
  ParseNumber(code, kod);
  props_.Set(lhc, LHC_KOD, kod);
  // The name, the plan start (today, or options_.today when given) and the empty plan end are
  // placeholders. LookUpUnit overwrites them when the code list has the unit.
  props_.Set(lhc, LHC_NAZ, std::string("Ze staré věty :").append(code).append("  ").append(Text(1)));
  props_.Set(lhc, LHP_OD, options_.today.empty() ? Today() : options_.today);
  props_.Set(lhc, LHP_DO, std::string_view());
  props_.Set(lhc, PUVOD_DAT, std::string_view("LHP 160"));
  LookUpUnit(lhc, kod);
}

// The unit's row of the code list of units; a row with a value in "A" is
// another entry of the unit and is passed over. Read only, never written.
void Lhp160Converter::LookUpUnit(forest::TLHC& lhc, std::int32_t code) {
  // A "ciselnik" entry found in home takes precedence over home/ciselnik. Any failure (no file, a
  // missing column, or an open error) ends in one message, and the header keeps its placeholders.
  try {
    const std::filesystem::path& home = platform::homeDirectory();
    std::filesystem::path dir = home / "ciselnik";
    if (auto found = platform::findInDirectory(home, "ciselnik")) dir = *found;
    auto file = platform::findInDirectory(dir, "SEZLHC00.DB");
    if (!file) throw std::runtime_error("no table");
    db::Table table;
    table.setTableName(file->string());
    table.setReadOnly(true);
    table.open();
    db::Field* kod = table.findField("LHC_KOD");
    db::Field* a = table.findField("A");
    db::Field* od = table.findField("LHP_OD");
    db::Field* doDne = table.findField("LHP_DO");
    db::Field* nazev = table.findField("LHC_NAZ");
    if (kod == nullptr || od == nullptr || doDne == nullptr || nazev == nullptr)
      throw std::runtime_error("columns missing");
    for (table.first(); !table.eof(); table.next()) {
      double value = 0;
      // Codes are compared as numbers, so "1234.0" and " 1234" both match unit 1234. Only the
      // first matching row with an empty A is used.
      if (!framework::TryParseFloatText(Trimmed(kod->asString()), value) ||
          std::nearbyint(value) != code)
        continue;
      if (a != nullptr && !Trimmed(a->asString()).empty()) continue;
      props_.Set(lhc, LHP_OD, od->asString());
      props_.Set(lhc, LHP_DO, doDne->asString());
      props_.Set(lhc, LHC_NAZ, nazev->asString());
      break;
    }
  } catch (const std::exception&) {
    platform::ui().message("Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC");
  }
}

// -------------------------------------------------------------- compartments

forest::TOddeleni* Lhp160Converter::ReadCompartment(forest::TLHC& lhc) {
  // Reads records while field 7 keeps the same number, for example records numbered 3,3,3,5 give
  // compartment 3 and leave the reader on the first 5. A number seen before is reported but still
  // gets its own new compartment.
  if (reader_.Eof()) return nullptr;
  const std::int32_t cislo = Number(7);
  framework::ShowStatus(std::string("Z lhp načítám oddělení ").append(reader_.Field(7)));
  if (!compartments_.insert(cislo).second)
    platform::ui().message("Soubor \"" + reader_.FileName() + "\", řádek " +
                           std::to_string(reader_.LineNumber()) + ": oddělení " +
                           std::to_string(cislo) +
                           " se vrací po jiném oddělení; věty nejsou seřazeny podle oddělení.");
  forest::TOddeleniMN* set = lhc.OddeleniMN();
  set->SetNovyPrvekVzdy(set->PlneJmeno(std::to_string(cislo)));
  auto* odd = set->GetAktualniPrvek() ? set->GetAktualniPrvek()->As<forest::TOddeleni>() : nullptr;
  if (odd == nullptr) throw std::runtime_error("the compartment set makes no compartments");
  props_.Set(*odd, ODD, cislo);

  // The sub-compartment, stand and storey pointers are cleared before and after the loop, so
  // nothing made for one compartment is reached from the next.
  dilec_ = nullptr;
  stand_ = nullptr;
  storey_ = nullptr;
  storeys_.clear();
  while (!reader_.Eof() && Number(7) == cislo) {
    ProcessRecord(*odd);
    ++records_;
    reader_.Next();
  }
  dilec_ = nullptr;
  stand_ = nullptr;
  storey_ = nullptr;
  storeys_.clear();
  odd->DoplnStrukturu();
  return odd;
}

void Lhp160Converter::ProcessRecord(forest::TOddeleni& odd) {
  // The order is fixed: sub-compartment, then stand, then storey, then the storey's entries. Each
  // step depends on the pointer set by the step before. Species are added only when field 18 (the
  // storey age) is positive.
  std::string dilKey = Text(8);
  if (dilKey.empty()) dilKey.assign(1, '-');  // a compartment without sub-compartment letters
  if (dilec_ == nullptr || dilKey != dilecKey_) StartSubCompartment(odd, dilKey);
  if (stand_ == nullptr) return;
  const std::string key = framework::CodeZeroBlank(Text(16));
  if (storey_ == nullptr || key != storeyKey_) StartStorey(key);
  if (storey_ == nullptr) return;
  AddProposals(*storey_);
  AddAfforestation(*storey_);
  if (Number(18) > 0) AddSpecies(*storey_);
}

// A letter met again after another one goes on in the sub-compartment made
// first.
void Lhp160Converter::StartSubCompartment(forest::TOddeleni& odd, const std::string& key) {
  // storey_ is cleared so that the first record of this sub-compartment looks its storey up again.
  // When an existing sub-compartment is resumed, a repeated storey key is then reported as a
  // duplicate by StartStorey.
  forest::TDilecMN* set = odd.DilecMN();
  dilecKey_ = key;
  storey_ = nullptr;
  dilec_ = nullptr;
  stand_ = nullptr;
  if (set == nullptr) return;
  if (TElement* existing = set->FindElementByName(set->PlneJmeno(key))) {
    platform::ui().message("nelze přidat stejný dílec");
    set->SetAktualniPrvek(existing);
    dilec_ = existing;
  } else {
    set->SetNovyPrvek(key);
    dilec_ = set->GetAktualniPrvek();
    if (dilec_ == nullptr) return;
    props_.Set(*dilec_, DIL, key);
  }
  StartStand(*dilec_);
}

void Lhp160Converter::StartStand(TElement& dilec) {
  auto* d = dilec.As<forest::TDilec>();
  if (d == nullptr) return;
  forest::TPorostMN* set = d->PorostMN();
  // There is one stand per sub-compartment. A resumed sub-compartment reuses element 0, so
  // FillStand runs only for the record that creates the stand.
  if (set->Count() > 0) {
    stand_ = set->GetElement(0);
    set->SetAktualniPrvek(stand_);
    return;
  }
  set->SetNovyPrvek(kKlicPorostu);
  stand_ = set->GetAktualniPrvek();
  if (stand_ == nullptr) return;
  props_.Set(*stand_, POR, std::string_view(kKlicPorostu));
  FillStand(*stand_);
  Status("Z lhp načítám porost   ", *stand_);
}

void Lhp160Converter::FillStand(TElement& stand) {
  if (!Text(6).empty()) props_.Set(stand, ORG_UROVEN1, std::to_string(Number(6)));
  if (!Text(64).empty()) props_.Set(stand, ORG_UROVEN2, std::to_string(Number(64)));
  const std::string kategorie = Text(9);
  props_.Set(stand, KATEG_ST, kategorie);
  if (!kategorie.empty())
    if (auto* prvek = stand.As<forest::TLesniPrvek>()) {
      forest::TKategorie1MN* set = prvek->Kategorie1MN();
      set->SetNovyPrvekVzdy(set->PlneJmeno(kategorie));
      if (TElement* k = set->GetAktualniPrvek()) props_.Set(*k, KATEGORIE, kategorie);
    }
  // The ownership field holds two parts. For example, 1203 gives MAJ_DRUH 12, and with field 31
  // equal to 4 it gives MAJ_KOD 4*100 + 3 = 403.
  const std::int32_t druh = Number(10);
  props_.Set(stand, MAJ_DRUH, druh / 100);
  props_.Set(stand, DRUH_UZIV_ST, druh / 100);
  props_.Set(stand, MAJ_KOD, Number(31) * 100 + druh % 100);
  props_.Set(stand, TER_SK_POR_ST, Text(13));
  props_.Set(stand, PAS_OHR, Text(14));
  const auto& lines = reader_.DescriptionLines();
  if (lines.size() < static_cast<std::size_t>(kCompanionLineCount)) return;
  TElement* text = props_.Object(stand, POR_TEXT);
  auto* list = text != nullptr ? text->As<framework::TStringListElement>() : nullptr;
  if (list == nullptr) return;
  for (int line = 2; line <= kCompanionLineCount; ++line)
    list->SetNextValue(std::string(descriptionCaption(line)).append(lines[static_cast<std::size_t>(line - 1)]));
}

// ------------------------------------------------------------------ storeys

// A designation met again after another one in the same stand is reported and
// its records go on in the group and storey made first.
void Lhp160Converter::StartStorey(const std::string& key) {
  storeyKey_ = key;
  // storeys_ keys the storeys by stand and then by designation. storey_ points into this map, so
  // proposal sums for a key keep adding up across all of that key's records in the stand.
  auto& known = storeys_[stand_];
  if (auto it = known.find(key); it != known.end()) {
    platform::ui().message(Designation(*stand_) + " vyskytuje se duplicitní označení porostní skupiny." +
                           std::string(reader_.Field(16)));
    storey_ = &it->second;
    return;
  }
  Storey& s = known[key];
  storey_ = &s;
  auto* stand = stand_->As<forest::TPorost>();
  if (stand == nullptr) return;
  forest::TPorostniSkupinaMN* groups = stand->PorostniSkupinaMN();
  groups->SetNovyPrvekVzdy(groups->PlneJmeno(key));
  s.group = groups->GetAktualniPrvek();
  if (s.group == nullptr) return;
  FillGroup(*s.group, key);
  Status("Z lhp načítám porSkup    ", *s.group);
  auto* group = s.group->As<forest::TPorostniSkupina>();
  // Without the TEtaz class only the group is made. s.storey then stays null, and AddProposals,
  // AddAfforestation and AddSpecies do nothing for it.
  if (group == nullptr || !props_.ClassAvailable("TEtaz", "etáže, dřeviny, poškození a zalesnění"))
    return;
  forest::TEtazMN* storeys = group->EtazMN();
  storeys->SetNovyPrvekVzdy(storeys->PlneJmeno(key));
  s.storey = storeys->GetAktualniPrvek();
  if (s.storey == nullptr) return;
  FillStorey(*s.storey, key);
  Status("Z lhp načítám etáž      ", *s.storey);
}

void Lhp160Converter::FillGroup(TElement& group, const std::string& key) {
  props_.Set(group, PSK, key);
  // As read, without the padding a table column would not keep.
  props_.Set(group, PSK_Nactene, Text(16));
  const std::string lt = Text(21);
  props_.Set(group, LT, lt);
  // SLT keeps the first two characters of LT, counted by utf8Left, not bytes.
  props_.Set(group, SLT, platform::utf8Left(lt, 2));
  props_.Set(group, TER_TYP, Text(38));
  props_.Set(group, PRIB_VZD, Number(60));
  // Areas are stored in hundredths, so 245 becomes 2.45.
  const double plocha = Number(17) / 100.0;
  props_.Set(group, Plocha, plocha);
  props_.Set(group, Plocha0, plocha);
}

void Lhp160Converter::FillStorey(TElement& storey, const std::string& key) {
  props_.Set(storey, ETAZ, key);
  props_.Set(storey, ETAZ_nactene, Text(16));
  const double plocha = Number(17) / 100.0;
  props_.Set(storey, ETAZ_PP, plocha);
  props_.Set(storey, ETAZ_PS, plocha);
  props_.Set(storey, VEK, Number(18));
  props_.Set(storey, ZAKM, Number(22));
  // The two fields combine into one value, for example field 19 = 5 and field 59 = 2 give HS 2005.
  props_.Set(storey, HS, Number(19) + 1000 * Number(59));
  // Field 20 holds two values, for example 10020 gives OBMYTI 100 and OBN_DOBA 20.
  const std::int32_t obmyti = Number(20);
  props_.Set(storey, OBMYTI, obmyti / 100);
  props_.Set(storey, OBN_DOBA, obmyti % 100);
  props_.Set(storey, ZP_TEZ_ST, Number(37));
  props_.Set(storey, TER_TYP_ST, Number(38));
  props_.Set(storey, NALEH_ST, Number(46));
  props_.Set(storey, M_Z_ZASOBY, Number(62));
}

// The proposal areas of a storey's records add up; a proposal with an area
// takes the storey's urgency.
void Lhp160Converter::AddProposals(Storey& s) {
  if (s.storey == nullptr) return;
  // Each area is summed across the storey's records, so TO 150 and then 50 set TO_P to 1.5 and
  // then 2.0. The urgency becomes the field-46 text of the last record that has that kind of area.
  const std::int32_t to = Number(39), tv = Number(42), pro = Number(47);
  if (to == 0 && tv == 0 && pro == 0) return;
  const std::string nalehavost = Text(46);
  struct Proposal {
    std::int32_t area;
    double& sum;
    Property property, urgency;
  };
  for (const Proposal& p : {Proposal{to, s.toP, TO_P, TO_NAL}, Proposal{tv, s.tvP, TV_P, TV_NAL},
                            Proposal{pro, s.proP, PRO_P, PRO_NAL}}) {
    if (p.area == 0) continue;
    p.sum += p.area / 100.0;
    props_.Set(*s.storey, p.property, p.sum);
    props_.Set(*s.storey, p.urgency, nalehavost);
  }
}

// Up to three entries per record; an entry whose species the storey already
// has is not added again.
void Lhp160Converter::AddAfforestation(Storey& s) {
  if (s.storey == nullptr) return;
  // Each entry takes three consecutive fields: species, kind (+1) and area in hundredths (+2). A
  // species is recognised again without regard to case through upperCaseText.
  for (int field : {48, 51, 54}) {
    const std::string druh = Text(field);
    if (druh.empty() || !s.afforested.insert(framework::upperCaseText(druh)).second) continue;
    forest::TLesniMnozina* set = props_.ChildSet(*s.storey, "ZalesneniMN", "TZalesneniMN");
    // A missing set or class ends the whole record, not only the current entry.
    if (set == nullptr || !props_.ClassAvailable("TZalesneni", "zalesnění")) return;
    set->SetNovyPrvekVzdy(set->PlneJmeno(druh));
    TElement* row = set->GetAktualniPrvek();
    if (row == nullptr) continue;
    props_.Set(*row, ZAL_DR, druh);
    props_.Set(*row, ZAL_DRUH, Text(field + 1));
    props_.Set(*row, ZAL_P, Number(field + 2) / 100.0);
    Status("Z lhp načítám zalesnění  ", *row);
  }
}

void Lhp160Converter::AddSpecies(Storey& s) {
  if (s.storey == nullptr) return;
  forest::TLesniMnozina* set = props_.ChildSet(*s.storey, "DrevinaMN", "TDrevinaMN");
  if (set == nullptr || !props_.ClassAvailable("TDrevina", "dřeviny")) return;
  const std::string zkratka = Text(23);
  set->SetNovyPrvekVzdy(set->PlneJmeno(zkratka));
  TElement* row = set->GetAktualniPrvek();
  if (row == nullptr) return;
  props_.Set(*row, DR_ZKR, zkratka);
  props_.Set(*row, ZAST, Number(24));
  props_.Set(*row, PLOCHA_DREVINY, Number(25) / 100.0);
  props_.Set(*row, VYSKA, Number(26));
  props_.Set(*row, TLOUSTKA, Number(27));
  props_.Set(*row, BON_A, Number(28));
  props_.Set(*row, ZAS_TAB_HA, Number(30));
  // Stock per hectare is total stock scaled by area in hundredths, for example 300 and 250 give
  // 120. It is left unset when the area is 0 or less.
  const std::int32_t zasoba = Number(32), plocha = Number(17);
  props_.Set(*row, DR_ZAS_CEL, zasoba);
  if (plocha > 0)
    props_.Set(*row, DR_ZAS_HA, static_cast<std::int32_t>(std::nearbyint(zasoba * 100.0 / plocha)));
  props_.Set(*row, DR_TO, Number(40));
  props_.Set(*row, DR_TV, Number(44));
  props_.Set(*row, DR_KVAL, Text(45));
  props_.Set(*row, IMISE, Text(61));
  Status("Z lhp načítám drevinu  ", *row);
  // Two damage pairs are read, fields 33/34 and 35/36. Each is added only if its kind is positive.
  AddDamage(*row, 33, 34, "Z lhp načítám 1.poskozeni  ");
  AddDamage(*row, 35, 36, "Z lhp načítám 2.poskozeni  ");
}

void Lhp160Converter::AddDamage(TElement& species, int kindField, int degreeField, const char* status) {
  const std::int32_t druh = Number(kindField);
  if (druh <= 0) return;
  forest::TLesniMnozina* set = props_.ChildSet(species, "PoskozeniMN", "TPoskozeniMN");
  if (set == nullptr || !props_.ClassAvailable("TPoskozeni", "poškození")) return;
  // Damage rows are named by their kind number.
  set->SetNovyPrvekVzdy(set->PlneJmeno(std::to_string(druh)));
  TElement* row = set->GetAktualniPrvek();
  if (row == nullptr) return;
  props_.Set(*row, POSKOZ_D, druh);
  props_.Set(*row, POSKOZ_R10, Number(degreeField));
  Status(status, *row);
}

}  // namespace lestra::formats::lhp160
