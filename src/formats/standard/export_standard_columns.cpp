/*
 * Column tables map each file column to the published property it reads, the format it is written
 * in and any special rule. MakeLayout keeps only the columns that both the master list and the
 * file's list name, builds the header in the file list's spelling, and flags unknown or reordered
 * names. PartBuilder then writes one element's passing columns, each followed by kOddelovacHodnot,
 * with properties resolved once per class. The remaining helpers find live child sets, join row
 * parts and balance share values.
 */
#include "formats/standard/export_standard_columns.h"

#include <cmath>

#include "forest/lesni_string_list.h"
#include "formats/standard/fst_layout.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "platform/decimal.h"
#include "platform/ui_port.h"

namespace lestra::formats::standard::zapis {

namespace {

using F = Format;
using S = Special;

// A column's position in its table is its index in FileLayout::passes and in PartBuilder's
// property cache, so the order here is both the row order and the header order. MVYCH_DO40 is the
// only Dec2P8 column, written with precision 8 instead of 6.
constexpr Column kUnit[] = {
    {"LHC_KOD", "LHC_KOD", F::Int},        {"LHC_NAZ", "LHC_NAZ", F::Blanked},
    {"LHP_OD", "LHP_OD", F::AsIs},         {"LHP_DO", "LHP_DO", F::AsIs},
    {"ETAT_TV", "ETAT_TV", F::Int},        {"ETAT_TO", "ETAT_TO", F::Int},
    {"ETAT", "ETAT", F::Int},              {"ETAT_TVYB", "ETAT_TVYB", F::Int},
    {"LHP_Z_OD", "LHP_Z_OD", F::AsIs},     {"LHP_Z_DO", "LHP_Z_DO", F::AsIs},
    {"LHP_Z_VORG", "LHP_Z_VORG", F::Blanked}, {"LHP_VORG", "LHP_VORG", F::Blanked},
    {"TEZ_PROC", "TEZ_PROC", F::Int},      {"NOR_PAS", "NOR_PAS", F::Int},
    {"LHC_PN_PRO", "LHC_PN_PRO", F::Int},  {"LHC_IND", "LHC_IND", F::Int},
    {"LHC_MAX", "LHC_MAX", F::Int},        {"LHP_LIC", "LHP_LIC", F::AsIs},
    {"LHP_Z_LIC", "LHP_Z_LIC", F::AsIs},   {"MVYCH_DO40", "MVYCH_DO40", F::Dec2P8},
};

constexpr Column kCompartment[] = {{"ODD", "ODD", F::Int}};
constexpr Column kSubCompartment[] = {{"DIL", "DIL", F::AsIs}};

constexpr Column kStand[] = {
    {"POR", "POR", F::AsIs},
    {"SDR_POR", "SDR_POR", F::AsIs},
    {"MAJ_KOD", "MAJ_KOD", F::Int},
    {"MAJ_NAZ", "MAJ_NAZ", F::Blanked},
    {"MAJ_DRUH", "MAJ_DRUH", F::Int},
    {"ORG_UROVEN", "ORG_UROVEN", F::AsIs, S::OrgUrovne},
    {"KATEGORIE", "KATEGORIE", F::AsIs, S::Kategorie},
    {"KAT_SPEC", "KAT_SPEC", F::Int},
    {"PAS_OHR", "PAS_OHR", F::AsIs},
    {"LES_OBL", "LES_OBL", F::Text, S::BezMezer},
    {"ZVL_STATUT", "ZVL_STATUT", F::AsIs},
    {"OLH_LIC", "OLH_LIC", F::AsIs},
    {"OLH", "OLH", F::AsIs},
};

// PorText reads the property POR_TEXT_Vse_BezZavin, not POR_TEXT, and writes it exactly as a
// Blanked column would.
constexpr Column kStandText[] = {{"POR_TEXT", "POR_TEXT_Vse_BezZavin", F::Blanked, S::PorText}};

// PSK_P reads the generic "Plocha" and KU_NAZ reads "NazevKatastru", as in the non-forest,
// other-land and other-area tables. PSK loses its blanks through the BezMezer special.
constexpr Column kStandGroup[] = {
    {"PSK", "PSK", F::Text, S::BezMezer},
    {"PSK_P0", "PSK_P0", F::Dec2},
    {"PSK_V", "PSK_V", F::Dec2},
    {"PSK_P", "Plocha", F::Dec2},
    {"KVAL_P", "KVAL_P", F::Int},
    {"KAT_PAR_KOD", "KAT_PAR_KOD", F::Int},
    {"KU_KOD", "KU_KOD", F::Int},
    {"KU_NAZ", "NazevKatastru", F::Blanked},
    {"LES_URAD", "LES_URAD", F::Int},
    {"SLT", "SLT", F::AsIs},
    {"LT", "LT", F::AsIs},
    {"TER_TYP", "TER_TYP", F::AsIs},
    {"PRIB_VZD", "PRIB_VZD", F::Int},
    {"HOSP_ZP", "HOSP_ZP", F::Int},
    {"DAN", "DAN", F::AsIs},
};

constexpr Column kStandGroupText[] = {{"PSK_TEXT", "PSK_TEXT", F::Blanked}};

// MZD reads "MZDs". The four ZAL_ columns are computed from the storey's ZalesneniMN set rather
// than read from one property.
constexpr Column kStorey[] = {
    {"ETAZ", "ETAZ", F::AsIs},
    {"ETAZ_PS", "ETAZ_PS", F::Dec2},
    {"ETAZ_PP", "ETAZ_PP", F::Dec2},
    {"HS", "HS", F::Int},
    {"OBMYTI", "OBMYTI", F::Int},
    {"OBN_DOBA", "OBN_DOBA", F::Int},
    {"POC_OBNOVY", "POC_OBNOVY", F::Int},
    {"PROC_HS", "PROC_HS", F::Int},
    {"MZD", "MZDs", F::Text},
    {"VEK", "VEK", F::Int},
    {"ZAKM", "ZAKM", F::Int},
    {"M_TEZ_PROC", "M_TEZ_PROC", F::Int},
    {"ODVOZ_TEZ", "ODVOZ_TEZ", F::Text},
    {"M_Z_ZASOBY", "M_Z_ZASOBY", F::Int},
    {"HOSP_TV", "HOSP_TV", F::AsIs},
    {"PRO_P", "PRO_P", F::Dec2},
    {"PRO_NAL", "PRO_NAL", F::AsIs},
    {"PRO_POC", "PRO_POC", F::Int},
    {"TV_P", "TV_P", F::Dec2},
    {"TV_NAL", "TV_NAL", F::AsIs},
    {"TV_POC", "TV_POC", F::Int},
    {"TO_P", "TO_P", F::Dec2},
    {"TO_NAL", "TO_NAL", F::Text},
    {"TO_DUVOD", "TO_DUVOD", F::Text},
    {"TO_ZPUSOB", "TO_ZPUSOB", F::Text},
    {"TVYB_P", "TVYB_P", F::Dec2},
    {"TVYB_NAL", "TVYB_NAL", F::AsIs},
    {"ZAL_DRUH", "ZAL_DRUH", F::AsIs, S::ZalDruh},
    {"ZAL_P", "ZAL_P", F::Dec2, S::ZalP},
    {"ZAL_DR", "ZAL_DR", F::Text, S::ZalDr},
    {"ZAL_DR_P", "ZAL_DR_P", F::Text, S::ZalDrP},
};

// DR_ZAS_TAB reads "ZAS_TAB_HA". POSKOZ_D and POSKOZ_R join the members of PoskozeniMN, and
// POSKOZ_R reads their POSKOZ_R10.
constexpr Column kSpecies[] = {
    {"DR_ZKR", "DR_ZKR", F::Text},
    {"DR_KOD", "DR_KOD", F::Int},
    {"DR_PUVOD", "DR_PUVOD", F::AsIs},
    {"ZAST", "ZAST", F::Int},
    {"VYSKA", "VYSKA", F::Int},
    {"TLOUSTKA", "TLOUSTKA", F::Int},
    {"BON_A", "BON_A", F::Int},
    {"BON_R", "BON_R", F::Int},
    {"GEN_KLAS", "GEN_KLAS", F::Text},
    {"VYB_STR", "VYB_STR", F::AsIs},
    {"DR_ZAS_TAB", "ZAS_TAB_HA", F::Int},
    {"DR_ZAS_HA", "DR_ZAS_HA", F::Int},
    {"DR_ZAS_CEL", "DR_ZAS_CEL", F::Int},
    {"DR_KVAL", "DR_KVAL", F::AsIs},
    {"IMISE", "IMISE", F::Text},
    {"HMOT", "HMOT", F::Dec2},
    {"DR_TV", "DR_TV", F::Int},
    {"DR_TO", "DR_TO", F::Int},
    {"DR_TVYB", "DR_TVYB", F::Int},
    {"POSKOZ_D", "POSKOZ_D", F::Text, S::PoskozD},
    {"POSKOZ_R", "POSKOZ_R10", F::Text, S::PoskozR},
    {"PROC_SOUS", "PROC_SOUS", F::Int},
};

constexpr Column kNonForest[] = {
    {"BZL", "BZL", F::Int},
    {"KU_KOD", "KU_KOD", F::Int},
    {"KU_NAZ", "NazevKatastru", F::Blanked},
    {"LES_URAD", "LES_URAD", F::Int},
    {"BZL_P0", "BZL_P0", F::Dec2},
    {"BZL_V", "BZL_V", F::Dec2},
    {"BZL_P", "Plocha", F::Dec2},
    {"KVAL_P", "KVAL_P", F::Int},
    {"KAT_PAR_KOD", "KAT_PAR_KOD", F::Int},
    {"BZL_VYUZ", "BZL_VYUZ", F::Blanked},
    {"BZL_DRUH", "BZL_DRUH", F::Blanked},
};

constexpr Column kOtherLand[] = {
    {"JP", "JP", F::Int},
    {"JP_PUPFL", "JP_PUPFL", F::AsIs},
    {"KU_KOD", "KU_KOD", F::Int},
    {"KU_NAZ", "NazevKatastru", F::Blanked},
    {"LES_URAD", "LES_URAD", F::Int},
    {"JP_P0", "JP_P0", F::Dec2},
    {"JP_V", "JP_V", F::Dec2},
    {"JP_P", "Plocha", F::Dec2},
    {"KVAL_P", "KVAL_P", F::Int},
    {"KAT_PAR_KOD", "KAT_PAR_KOD", F::Int},
};

// Used as an extra part appended to the other-land columns.
constexpr Column kOtherLandJp[] = {
    {"DRUH_POZ", "DRUH_POZ", F::AsIs},
    {"JP_VYUZ", "JP_VYUZ", F::Blanked},
    {"JP_DRUH", "JP_DRUH", F::Blanked},
};

constexpr Column kOtherArea[] = {
    {"OST", "OST", F::Int},
    {"KU_KOD", "KU_KOD", F::Int},
    {"KU_NAZ", "NazevKatastru", F::Blanked},
    {"LES_URAD", "LES_URAD", F::Int},
    {"OST_P0", "OST_P0", F::Dec2},
    {"OST_V", "OST_V", F::Dec2},
    {"OST_P", "Plocha", F::Dec2},
    {"KVAL_P", "KVAL_P", F::Int},
    {"KAT_PAR_KOD", "KAT_PAR_KOD", F::Int},
    {"DRUH_POZ", "DRUH_POZ", F::AsIs},
    {"OST_VYUZ", "OST_VYUZ", F::Blanked},
};

// Every text column of the parcel part is Blanked, and DRUH_POZ is Blanked here but AsIs in the
// other tables.
constexpr Column kParcel[] = {
    {"PAR_SKU_KN", "PAR_SKU_KN", F::Blanked},
    {"PAR_CIS", "PAR_CIS", F::Blanked},
    {"PAR_POD", "PAR_POD", F::Blanked},
    {"PAR_DIL", "PAR_DIL", F::Blanked},
    {"CP_P0", "CP_P0", F::Int},
    {"CP_CAST", "CP_CAST", F::Blanked},
    {"PAR_P0", "PAR_P0", F::Int},
    {"PAR_V", "PAR_V", F::Int},
    {"DRUH_POZ", "DRUH_POZ", F::Blanked},
};

// A null list names nothing, so with a null master or file list no column passes.
bool Listed(const forest::TLesniStringListElement* list, std::string_view name) {
  return list != nullptr && list->EntryByName(name) != nullptr;
}

// A property's text with "." for a floating value, whatever the user's
// separator. Typed getters are called directly, so a value that cannot be read
// fails its row instead of leaving a marker text in the file.
std::string TextWithPoint(framework::TElement& e, const framework::PropertyInfo& p) {
  using V = framework::ValueClass;
  // Strings come back unchanged. Floats are converted and, when the user's separator is not ".",
  // passed through SwapDecimalSeparator. Int64 values and integer ordinals use FstInteger.
  switch (p.value) {
    case V::String: return p.get.string(e);
    case V::Float: {
      std::string text = framework::FloatToText(p.get.floating(e));
      if (platform::decimalSeparator() != '.') text = framework::SwapDecimalSeparator(text);
      return text;
    }
    case V::Int64: return FstInteger(p.get.int64(e));
    case V::Ordinal:
      // Ordinals of any other type kind fall through to the generic PropertyText.
      if (p.kind == framework::TypeKind::tkInteger) return FstInteger(p.get.ordinal(e));
      break;
    default: break;
  }
  return framework::PropertyText(e, p);
}

// The property's text in code page 852 appended to out; integers go straight in.
void AppendText(std::string& out, framework::TElement& e, const framework::PropertyInfo& p, bool blanked) {
  using V = framework::ValueClass;
  // Integer properties are appended as numbers without a round trip through text. Floats and
  // everything else go through TextWithPoint, so they also get the "." separator.
  switch (p.value) {
    case V::String: return AppendFstText(out, p.get.string(e), blanked);
    case V::Int64: return AppendFstInteger(out, p.get.int64(e));
    case V::Ordinal:
      if (p.kind == framework::TypeKind::tkInteger) return AppendFstInteger(out, p.get.ordinal(e));
      break;
    default: break;
  }
  AppendFstText(out, TextWithPoint(e, p), blanked);
}

// A missing property, or one without a getter, appends nothing. Build still adds the separator, so
// the column stays in place with an empty value.
void AppendValue(std::string& out, framework::TElement& e, const framework::PropertyInfo* p, Format f) {
  if (p == nullptr || !p->hasGetter) return;
  using V = framework::ValueClass;
  switch (f) {
    case Format::Int:
      switch (p->value) {
        case V::Ordinal: return AppendFstInteger(out, p->get.ordinal(e));
        case V::Int64: return AppendFstInteger(out, p->get.int64(e));
        // std::nearbyint uses the current rounding mode, which by default rounds halves to even:
        // 2.5 is written as 2 and 3.5 as 4.
        case V::Float: return AppendFstInteger(out, static_cast<std::int64_t>(std::nearbyint(p->get.floating(e))));
        // Any other value class is turned into text and read with LeadingInteger.
        default: return AppendFstInteger(out, framework::LeadingInteger(TextWithPoint(e, *p)));
      }
    case Format::Dec2:
    case Format::Dec2P8: {
      // Dec2 passes precision 6 to FstDecimal and Dec2P8 passes 8. Strings and other classes are
      // parsed from their text with ParseFloatText.
      const int precision = f == Format::Dec2P8 ? 8 : 6;
      double v = 0;
      if (p->value == V::Float) v = p->get.floating(e);
      else if (p->value == V::Ordinal) v = p->get.ordinal(e);
      else v = framework::ParseFloatText(TextWithPoint(e, *p));
      out += FstDecimal(v, precision);
      return;
    }
    case Format::Blanked: return AppendText(out, e, *p, true);
    case Format::AsIs:
    case Format::Text: return AppendText(out, e, *p, false);
  }
}

// The members of a live child set that are of the set's member class.
template <class Fn>
void ForMembers(framework::TElement* owner, std::string_view setName, Fn fn) {
  // A missing set calls fn zero times, and null members are skipped.
  framework::TEntity* set = LiveSet(owner, setName);
  if (set == nullptr) return;
  for (int i = 0; i < set->Count(); ++i)
    if (framework::TElement* member = set->GetElement(i)) fn(*member);
}

// The separator goes only between members. For members "A" and "B" the result is "A", then
// kOddelovacCasti, then "B"; an empty or missing set gives "".
std::string JoinedMembers(framework::TElement* owner, std::string_view setName,
                          std::string_view property) {
  std::string joined;
  bool first = true;
  ForMembers(owner, setName, [&](framework::TElement& m) {
    if (!first) joined += kOddelovacCasti;
    first = false;
    joined += framework::GetPropertyValueText(&m, property);
  });
  return joined;
}

void AppendSpecialValue(std::string& out, const Column& c, framework::TElement& e,
                        const framework::PropertyInfo* p) {
  switch (c.special) {
    case Special::None: break;
    // The special cases return their own text. Only Special::None reaches the AppendValue call at
    // the end with the column's own format.
    case Special::OrgUrovne: return AppendFstText(out, JoinedMembers(&e, "Org_UrovenMN", "ORG_UROVEN"), false);
    case Special::Kategorie: return AppendFstText(out, JoinedMembers(&e, "Kategorie1MN", "KATEGORIE"), false);
    case Special::BezMezer:
      // Without a readable property, an empty string is written.
      return AppendFstText(out, BezMezer(p != nullptr && p->hasGetter ? TextWithPoint(e, *p) : std::string()), false);
    case Special::PorText: return AppendValue(out, e, p, Format::Blanked);
    case Special::ZalDruh: {
      auto* set = LiveSet(&e, "ZalesneniMN");
      if (set == nullptr || set->Count() == 0) return;
      // The set's "Zalesneni" property chooses the current row; when it gives null, the first
      // member is used instead.
      framework::TElement* current = framework::GetElementProperty(set, "Zalesneni");
      if (current == nullptr) current = set->GetElement(0);
      return AppendFstText(out, framework::GetPropertyValueText(current, "ZAL_DRUH"), false);
    }
    case Special::ZalP: {
      auto* set = LiveSet(&e, "ZalesneniMN");
      // An empty or missing set writes nothing rather than 0.00. Otherwise each member's ZAL_P
      // text is parsed and summed, and the sum is written with FstDecimal's default precision.
      if (set == nullptr || set->Count() == 0) return;
      double sum = 0;
      ForMembers(&e, "ZalesneniMN", [&](framework::TElement& m) {
        sum += framework::ParseFloatText(framework::GetPropertyValueText(&m, "ZAL_P"));
      });
      out += FstDecimal(sum);
      return;
    }
    case Special::ZalDr: return AppendFstText(out, JoinedMembers(&e, "ZalesneniMN", "ZAL_DR"), false);
    case Special::ZalDrP: return AppendFstText(out, JoinedMembers(&e, "ZalesneniMN", "ZAL_DR_P"), false);
    case Special::PoskozD: return AppendFstText(out, JoinedMembers(&e, "PoskozeniMN", "POSKOZ_D"), false);
    case Special::PoskozR: return AppendFstText(out, JoinedMembers(&e, "PoskozeniMN", "POSKOZ_R10"), false);
  }
  AppendValue(out, e, p, c.format);
}

}  // namespace

// Every Part has a table; a value outside the enum gets an empty span, so nothing passes and
// nothing is written for it.
std::span<const Column> ColumnsOf(Part part) {
  switch (part) {
    case Part::Unit: return kUnit;
    case Part::Compartment: return kCompartment;
    case Part::SubCompartment: return kSubCompartment;
    case Part::Stand: return kStand;
    case Part::StandText: return kStandText;
    case Part::StandGroup: return kStandGroup;
    case Part::StandGroupText: return kStandGroupText;
    case Part::Storey: return kStorey;
    case Part::Species: return kSpecies;
    case Part::NonForest: return kNonForest;
    case Part::OtherLand: return kOtherLand;
    case Part::OtherLandJp: return kOtherLandJp;
    case Part::OtherArea: return kOtherArea;
    case Part::Parcel: return kParcel;
  }
  return {};
}

// passes[part] runs parallel to ColumnsOf(part). produced collects every column name of the given
// parts, passing or not, so the scan below can tell an unknown name from one that is known but
// does not pass.
FileLayout MakeLayout(std::span<const Part> parts, const forest::TLesniStringListElement* master,
                      const forest::TLesniStringListElement* fileList) {
  FileLayout layout;
  layout.parts.assign(parts.begin(), parts.end());
  std::vector<std::string> produced;
  for (Part part : parts) {
    auto& passes = layout.passes[static_cast<std::size_t>(part)];
    for (const Column& c : ColumnsOf(part)) {
      const bool pass = Listed(master, c.name) && Listed(fileList, c.name);
      passes.push_back(pass);
      produced.emplace_back(c.name);
      // The header uses the file list's own spelling of the name, found case-insensitively.
      if (pass) layout.header.push_back(fileList->EntryByName(c.name)->Name());
    }
  }
  // With no file list nothing passes, and unknown stays empty while reordered stays false.
  if (fileList == nullptr) return layout;
  // The file list's own order of the produced names, to tell a reordering.
  std::vector<std::string> listedOrder;
  for (int i = 0; i < fileList->Count(); ++i) {
    const std::string name = fileList->EntryNameAt(i);
    // Only names that the master list also has are considered; the rest are ignored, not reported.
    if (name.empty() || !Listed(master, name)) continue;
    bool known = false;
    for (const std::string& p : produced)
      if (framework::SameTextIgnoringCase(p, name)) known = true;
    if (!known) {
      layout.unknown.push_back(name);
      continue;
    }
    bool seen = false;
    for (const std::string& l : listedOrder)
      if (framework::SameTextIgnoringCase(l, name)) seen = true;
    if (!seen) listedOrder.push_back(name);
  }
  // A count mismatch also counts as a reordering. Example: header {LHC_KOD, ODD} against a list
  // ordered {ODD, LHC_KOD} has equal counts but differs at index 0, so reordered is set.
  if (listedOrder.size() != layout.header.size()) {
    layout.reordered = true;
  } else {
    for (std::size_t i = 0; i < listedOrder.size(); ++i)
      if (!framework::SameTextIgnoringCase(listedOrder[i], layout.header[i])) layout.reordered = true;
  }
  return layout;
}

// A null master list does nothing. A null file list sets every entry to "NE".
void MarkMasterList(forest::TLesniStringListElement* master,
                    const forest::TLesniStringListElement* fileList) {
  if (master == nullptr) return;
  for (int i = 0; i < master->Count(); ++i)
    master->SetEntryValueAt(i, Listed(fileList, master->EntryNameAt(i)) ? "ANO" : "NE");
}

// The cache holds, per part, a linear list keyed by ClassInfo address. Each vector holds
// FindProperty's result for every column, including ones that do not pass, so that index i matches
// columns[i].
const std::vector<const framework::PropertyInfo*>& PartBuilder::Properties(
    Part part, const framework::ClassInfo& c) {
  auto& entries = cache_[static_cast<std::size_t>(part)];
  for (auto& entry : entries)
    if (entry.first == &c) return entry.second;
  std::vector<const framework::PropertyInfo*> props;
  for (const Column& col : ColumnsOf(part)) props.push_back(c.FindProperty(col.property));
  entries.emplace_back(&c, std::move(props));
  return entries.back().second;
}

// When no column of the part passes, the result is empty and no properties are resolved. Otherwise
// each passing column adds its value and then kOddelovacHodnot, even when the value is empty.
std::string PartBuilder::Build(Part part, framework::TElement& element) {
  const std::span<const Column> columns = ColumnsOf(part);
  const auto& passes = layout_->passes[static_cast<std::size_t>(part)];
  std::string out;
  bool any = false;
  for (bool p : passes) any = any || p;
  if (!any) return out;
  const auto& props = Properties(part, element.ClassType());
  for (std::size_t i = 0; i < columns.size() && i < passes.size(); ++i) {
    if (!passes[i]) continue;
    // The loss is detected by comparing the FstTextsWithLostCharacters counter before and after
    // appending, so only texts written for this column count.
    const std::size_t lost = FstTextsWithLostCharacters();
    AppendSpecialValue(out, columns[i], element, props[i]);
    if (FstTextsWithLostCharacters() != lost) ReportLostCharacters(columns[i].name, element);
    out += kOddelovacHodnot;
  }
  return out;
}

void PartBuilder::ReportLostCharacters(std::string_view column, framework::TElement& element) {
  // emplace only succeeds the first time, so each column name is reported at most once per
  // builder. Later losses in that column are silent.
  if (!lossReported_.emplace(column).second) return;
  std::string designation = framework::GetPropertyValueText(&element, "CeleOznaceni");
  // An element with an empty "CeleOznaceni" is named by its element name instead.
  if (designation.empty()) designation = element.Name();
  platform::ui().warning((file_.empty() ? std::string() : "Soubor " + file_ + ", ") + "sloupec " +
                         std::string(column) +
                         ": znaky, které kódová stránka 852 nemá, se zapisují jako \"?\" (poprvé u " + designation +
                         ").");
}

// Only the single last character is dropped, and only when it is "@". Parts "1@" and "A@B@" give
// "1@A@B". If the last part is empty, the "@" of the part before it is the one removed.
std::string JoinRow(std::initializer_list<std::string_view> parts) {
  std::string row;
  for (std::string_view p : parts) row += p;
  if (!row.empty() && row.back() == '@') row.pop_back();
  return row;
}

// Returns the first child whose name matches. If that child is not a TEntity the result is
// nullptr, and later children with the same name are not looked at.
framework::TEntity* LiveSet(framework::TElement* owner, std::string_view name) {
  auto* entity = owner != nullptr ? owner->As<framework::TEntity>() : nullptr;
  if (entity == nullptr) return nullptr;
  for (int i = 0; i < entity->Count(); ++i) {
    framework::TElement* child = entity->GetElement(i);
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), name))
      return child->As<framework::TEntity>();
  }
  return nullptr;
}

bool IsDeletedSet(const framework::TElement* element) {
  if (element == nullptr) return false;
  const std::string& name = element->Name();
  // Matches on a case-insensitive 7-character prefix, so "smazanyXYZ" counts too. Shorter names
  // never match.
  return name.size() >= 7 && framework::SameTextIgnoringCase(std::string_view(name).substr(0, 7), "Smazany");
}

void BalanceShares(std::vector<std::int32_t>& shares) {
  if (shares.empty()) return;
  std::size_t largest = 0;
  // Using >= picks the last of equal maxima: in {3, 3} index 1 is the giver.
  for (std::size_t i = 0; i < shares.size(); ++i)
    if (shares[i] >= shares[largest]) largest = i;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (i == largest || shares[i] != 0) continue;
    // The giver stops once it is down to 1. {0, 0, 5} becomes {1, 1, 3}, and {0, 2} becomes {1,
    // 1}, but {0, 0, 1} stays unchanged.
    if (shares[largest] < 2) break;
    shares[i] = 1;
    --shares[largest];
  }
}

}  // namespace lestra::formats::standard::zapis
