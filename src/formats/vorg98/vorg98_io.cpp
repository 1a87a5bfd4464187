/*
 * Reads one compartment at a time from a Vorg 98 table set into a tree of forest elements, writes
 * such a tree back, and reads or writes the LHC header row. Run binds the fields of each table to
 * the column and colour rules, and converts values and colours between a row and an element.
 * Reader walks the tables from parent to child: compartment, sub-compartment, stand, land, group,
 * storey, species, proposals, damage. At each level it loops from first to eof of the child table
 * for the current parent row. Writer inserts rows in the same order, parent first. UlozOddeleni
 * deletes a compartment's existing rows with removeCompartment before writing it again.
 */
#include "formats/vorg98/vorg98_io.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "forest/growth/species_groups.h"
#include "forest/child_set.h"
#include "forest/lesni_mnozina.h"
#include "forest/lhc.h"
#include "forest/objemy_bez_kury.h"
#include "forest/obecny_lesni_prvek.h"
#include "forest/oddeleni.h"
#include "forest/vlastnosti.h"
#include "formats/db/engine_error.h"
#include "formats/vorg98/property_binding.h"
#include "formats/vorg98/text_columns.h"
#include "formats/vorg98/vorg98_values.h"
#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/property.h"
#include "framework/string_list.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg98 {

namespace {

namespace fw = framework;
namespace fr = forest;
using forest::childSet;
using forest::membersOf;
using platform::ui;
using fw::TElement;

// When set, Writer::drevina stores volumes without bark and writes a STAV_ZPRAC correction,
// provided the DREVINA table has that column.
bool gUkladatOdkorneno = false;

// Built on first use and shared by every Run for the rest of the process.
const Bindings& bindings() {
  static const Bindings b;
  return b;
}

// Properties the reader and writer use beyond the column tables.
struct Extra {
  // Each property is given by class and property name and is resolved once, when the single Extra
  // instance is built.
  BoundProperty rid{"TObecnyLesniPrvek", "RId", {}};
  BoundProperty vazba{"TObecnyLesniPrvek", "Vazba", {}};
  BoundProperty puvodni{"TObecnyLesniPrvek", "Puvodni_oznaceni", {}};
  BoundProperty zvlZPorostu{"TZvlSt", "Z_Porostu", {}};
  BoundProperty porText{"TPorost", "POR_TEXT", {}};
  BoundProperty procSous{"TDrevina", "PROC_SOUS", {}};
  BoundProperty drZkr{"TDrevina", "DR_ZKR", {}};
  BoundProperty jedinaTv{"TDrevina", "JedinaProTV_P", {}};
  BoundProperty jedinaTo{"TDrevina", "JedinaProTO_P", {}};
  BoundProperty drTvyb{"TDrevina", "DR_TVYB", {}};
  BoundProperty drTv{"TDrevina", "DR_TV", {}};
  BoundProperty drTo{"TDrevina", "DR_TO", {}};
  BoundProperty nProcentoTv{"TDrevina", "N_ProcentoTV", {}};
  BoundProperty nObjemHaTv{"TDrevina", "N_ObjemHaTV", {}};
  BoundProperty zpZadTv{"TDrevina", "ZpZadTV", {}};
  BoundProperty zpZadTo{"TDrevina", "ZpZadTO", {}};
  BoundProperty tvStav{"TDrevina", "TV_STAV_ZPRAC", {}};
  BoundProperty toStav{"TDrevina", "TO_STAV_ZPRAC", {}};
  BoundProperty drStav{"TDrevina", "DR_STAV_ZPRAC", {}};
  BoundProperty drZasCel{"TDrevina", "DR_ZAS_CEL", {}};
  BoundProperty drZasHa{"TDrevina", "DR_ZAS_HA", {}};
  BoundProperty tvP{"TEtaz", "TV_P", {}};
  BoundProperty tvNal{"TEtaz", "TV_NAL", {}};
  BoundProperty tvPoc{"TEtaz", "TV_POC", {}};
  BoundProperty toP{"TEtaz", "TO_P", {}};
  BoundProperty toNal{"TEtaz", "TO_NAL", {}};
  BoundProperty toDuvod{"TEtaz", "TO_DUVOD", {}};
  BoundProperty toZpusob{"TEtaz", "TO_ZPUSOB", {}};
  BoundProperty proP{"TEtaz", "PRO_P", {}};
  BoundProperty proNal{"TEtaz", "PRO_NAL", {}};
  BoundProperty proPoc{"TEtaz", "PRO_POC", {}};
  BoundProperty etazTv{"TEtaz", "Etaz_TV", {}};
  BoundProperty etazTo{"TEtaz", "Etaz_TO", {}};
  BoundProperty etaz{"TEtaz", "ETAZ", {}};
  BoundProperty zalDr{"TZalesneni", "ZAL_DR", {}};
  BoundProperty zalDruh{"TZalesneni", "ZAL_DRUH", {}};
  BoundProperty poskozD{"TPoskozeni", "POSKOZ_D", {}};
  BoundProperty psk{"TPorostniSkupina", "PSK", {}};
  BoundProperty pskText{"TPorostniSkupina", "PSK_TEXT", {}};
  BoundProperty zvlStatut{"TPorost", "ZVL_STATUT", {}};
};
// Built on first call; the reader and writer only call its const members.
const Extra& extra() {
  static const Extra e;
  return e;
}

// ---------------------------------------------------------------- elements

fr::TObecnyLesniPrvek* forestOf(TElement* e) { return e ? e->As<fr::TObecnyLesniPrvek>() : nullptr; }

// Used in every message: the CeleOznaceni text, or the element name when that text is empty; empty
// for a null element.
std::string designation(TElement* e) {
  if (e == nullptr) return {};
  std::string d = fw::GetPropertyValueText(e, "CeleOznaceni");
  return d.empty() ? e->Name() : d;
}

// Both the set's full form of shortName and each member's name pass through NormalizovanaHodnota
// before comparing; the first match in set order is returned.
TElement* memberNamed(fr::TLesniMnozina* set, const std::string& shortName) {
  const std::string full = fr::NormalizovanaHodnota(set->PlneJmeno(shortName));
  for (TElement* m : set->Elements())
    if (m != nullptr && fr::NormalizovanaHodnota(m->Name()) == full) return m;
  return nullptr;
}

// Null when there is no set or the set names no element class; callers drop the row then.
TElement* newMemberOf(fr::TLesniMnozina* set) {
  const fw::ClassInfo* c = set ? set->TridaPrvku() : nullptr;
  return c ? c->Create() : nullptr;
}

// Named with the set's full name, appended, and made the current member, in that order.
void addMember(fr::TLesniMnozina* set, TElement* e, const std::string& shortName) {
  e->SetName(set->PlneJmeno(shortName));
  set->SetNextElement(e);
  set->SetAktualniPrvek(e);
}

// ---------------------------------------------------------------- columns

struct Fields {
  db::Table* table = nullptr;
  std::vector<db::Field*> columns;  // by rule, nullptr when the table lacks it
  std::vector<db::Field*> colours;
};

// Variant::Base never matches, because only the national-park and Ceske Svycarsko switches are
// checked.
bool variantOn(const TOvr98& m, Variant v) {
  return (v == Variant::NationalPark && m.switches().narodniPark) ||
         (v == Variant::CeskeSvycarsko && m.switches().ceskeSvycarsko);
}

// Several mappings share one NAVRH view: Probirka serves both the storey's thinning and the
// species thinning rows, and Tezba likewise for felling.
db::Table* tableOf(TOvr98& m, Mapping map) {
  switch (map) {
    case Mapping::LHC: return &m.table(DataTable::LHC);
    case Mapping::ODDELENI: return &m.table(DataTable::ODDELENI);
    case Mapping::DILEC: return &m.table(DataTable::DILEC);
    case Mapping::POROST: return &m.table(DataTable::POROST);
    case Mapping::POR_POZN: return &m.table(DataTable::POR_POZN);
    case Mapping::PREKRYV: return &m.table(DataTable::PREKRYV);
    case Mapping::ZvlSt: return &m.table(DataTable::ZvlSt);
    case Mapping::PS: return &m.table(DataTable::PS);
    case Mapping::PS_POZN: return &m.table(DataTable::PS_POZN);
    case Mapping::ETAZ: return &m.table(DataTable::ETAZ);
    case Mapping::NavrhVychova: return &m.navrh(NavrhView::Vychova);
    case Mapping::NavrhProbirka:
    case Mapping::NavrhDrevinaTV: return &m.navrh(NavrhView::Probirka);
    case Mapping::NavrhTezba:
    case Mapping::NavrhDrevinaTO: return &m.navrh(NavrhView::Tezba);
    case Mapping::NavrhZalesneni: return &m.navrh(NavrhView::Zalesneni);
    case Mapping::DREVINA: return &m.table(DataTable::DREVINA);
    case Mapping::POSKOZ: return &m.table(DataTable::POSKOZ);
    case Mapping::BEZLESI: return &m.table(DataTable::BEZLESI);
    case Mapping::JINE_POZ: return &m.table(DataTable::JINE_POZ);
    case Mapping::OST_POZ: return &m.table(DataTable::OST_POZ);
  }
  return nullptr;
}

// The fields of every table, found once per compartment (a table reopened by
// an upgrade has new fields).
class Run {
 public:
  // The list of unbound properties is shown as a warning only when the module reports its first
  // use of the column tables and the list is non-empty.
  Run(TOvr98& m, bool suppressColours) : m_(m), colours_(!suppressColours) {
    if (m.firstColumnTablesUse()) {
      const std::string note = bindings().missingMessage();
      if (!note.empty()) ui().warning(note);
    }
    refresh();
  }
  // Each Fields is cleared and refilled in rule order, so columns[i] and colours[i] belong to rule
  // i. An absent or inactive table leaves table null and both vectors empty. A variantOnly column
  // outside its variant, or an olderOnly column outside the older layout, gets nullptr, as does a
  // column the table lacks.
  void refresh() {
    for (const TableRules& t : allRules()) {
      Fields& f = fields_[static_cast<std::size_t>(t.mapping)];
      f = Fields{};
      db::Table* tb = tableOf(m_, t.mapping);
      if (tb == nullptr || !tb->active()) continue;
      f.table = tb;
      const bool variant = variantOn(m_, t.variant);
      const bool older = m_.profile().older;
      for (const ColumnRule& r : t.columns)
        f.columns.push_back((r.variantOnly && !variant) || (r.olderOnly && !older) ? nullptr : tb->findField(r.column));
      for (const ColourRule& r : t.colours) f.colours.push_back(tb->findField(r.column));
    }
  }
  TOvr98& m() { return m_; }
  bool colours() const { return colours_; }
  const Fields& fields(Mapping map) const { return fields_[static_cast<std::size_t>(map)]; }
  // A field switched off by its rule is still found by the fallback lookup by name, because a
  // nullptr entry does not stop the search.
  db::Field* field(Mapping map, std::string_view column) const {
    const Fields& f = fields(map);
    const auto& rules = bindings()[map].rules->columns;
    for (std::size_t i = 0; i < rules.size(); ++i)
      if (fw::SameTextIgnoringCase(rules[i].column, column) && f.columns.size() > i && f.columns[i])
        return f.columns[i];
    return f.table ? f.table->findField(column) : nullptr;
  }

  // Reads the columns of the current row of map into e (the key column, when
  // given, was read already).
  void readRow(Mapping map, TElement& e, std::string_view skipColumn = {}) const;
  void readColours(Mapping map, TElement& e) const;
  // Writes e into the current row; a value that does not fit its column is
  // reported and left out.
  void writeRow(Mapping map, TElement& e, std::string_view skipColumn = {}, bool withColours = true) const;
  // step, when given, holds the number of the colour column being written.
  void writeColours(Mapping map, TElement& e, int* step = nullptr) const;

 private:
  TOvr98& m_;
  bool colours_;
  // Indexed by the Mapping value, as kRules is.
  std::array<Fields, kMappingCount> fields_;
};

// older: a text property keeps an empty float column empty (the older
// layout stores numbers in columns whose properties are texts).
void readValue(db::Field& f, const BoundColumn& c, TElement& e, bool older = false) {
  // Chooses the conversion by the column type, then by the rule's norm.
  const ColumnRule& r = *c.rule;
  const BoundProperty& p = c.property;
  switch (f.type()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: {
      const db::Value value = f.value();
      // A null integer read into a text property becomes "", so an unset number reads as empty
      // rather than "0".
      if (p.isText() && db::isNull(value)) return p.setText(e, "");
      std::int64_t v = f.asInteger(value);
      // For example, a stored 98 becomes 1998 here through readYear.
      if (r.norm == Norm::TwoDigitYear) v = readYear(static_cast<std::int32_t>(v));
      return p.setInteger(e, v);
    }
    case db::FieldType::Float:
    case db::FieldType::Currency: {
      const db::Value value = f.value();
      // Every other float value goes through readFloat6.
      if (older && p.isText() && db::isNull(value)) return p.setText(e, "");
      return p.setNumber(e, readFloat6(f.asFloat(value)));
    }
    case db::FieldType::String: {
      std::string text = f.asString();
      if (r.norm == Norm::PuvDat) text = readPuvDat(text);
      if (r.norm == Norm::TerTyp) text = readTerTyp(text);
      // ReadDigitsToInt stores the integer of the text's digits and skips the blank test below.
      if (r.norm == Norm::ReadDigitsToInt) return p.setInteger(e, digitsToInt(text));
      // Blank text into a non-text property is skipped, so the property keeps what it had.
      if (!p.isText() && framework::TrimSpacesAndNuls(text).empty()) return;
      return p.setText(e, text);
    }
    default:
      // Memo and the remaining types travel as plain text.
      return p.setText(e, f.asString());
  }
}

void Run::readRow(Mapping map, TElement& e, std::string_view skipColumn) const {
  const BoundTable& bt = bindings()[map];
  const Fields& f = fields(map);
  if (f.table == nullptr) return;
  // The organisation levels: a level at or below 0 makes no member, except the
  // first when the second is above 0.
  std::int64_t level2 = 0;
  // level2 is found before the main loop reaches ORG_UROVEN1. For example, levels 0, 5, 3 set all
  // three (the first as 0, because level2 is above 0), while 0, 0, 3 set only the third.
  for (std::size_t i = 0; i < bt.columns.size(); ++i)
    if (bt.columns[i].rule->norm == Norm::OrgLevel && bt.columns[i].rule->column == "ORG_UROVEN2" &&
        f.columns[i])
      level2 = f.columns[i]->asInteger();
  bool guardFailed = false;
  for (std::size_t i = 0; i < bt.columns.size(); ++i) {
    const BoundColumn& c = bt.columns[i];
    db::Field* field = f.columns[i];
    // Skipped here: a column the table lacks or that is switched off, an unbound property, and a
    // write-only rule.
    if (field == nullptr || !c.property.bound() || c.rule->flow == Flow::WriteOnly) continue;
    // The skipped column is the key, which keyedElement has already read into the new element.
    if (!skipColumn.empty() && fw::SameTextIgnoringCase(c.rule->column, skipColumn)) continue;
    // After one guarded column fails, every later guarded column is skipped, while unguarded
    // columns go on. A failure in an unguarded column propagates to the caller. OrgLevel columns
    // are read outside this try.
    if (c.rule->guarded && guardFailed) continue;
    if (c.rule->norm == Norm::OrgLevel) {
      const std::int64_t v = field->asInteger();
      const bool first = c.rule->column == "ORG_UROVEN1";
      if (v > 0 || (first && level2 > 0)) c.property.setInteger(e, v);
      continue;
    }
    try {
      readValue(*field, c, e, m_.profile().older);
    } catch (const std::exception&) {
      if (!c.rule->guarded) throw;
      guardFailed = true;
    }
  }
  // Colours come after the values, from the same row.
  readColours(map, e);
}

void Run::readColours(Mapping map, TElement& e) const {
  if (!colours_) return;
  const BoundTable& bt = bindings()[map];
  const Fields& f = fields(map);
  fr::TObecnyLesniPrvek* lastElement = nullptr;
  fr::TVlastnostiMN* set = nullptr;
  for (std::size_t i = 0; i < bt.colours.size(); ++i) {
    const BoundColour& c = bt.colours[i];
    db::Field* field = f.colours.size() > i ? f.colours[i] : nullptr;
    if (field == nullptr || c.rule->flow == Flow::WriteOnly) continue;
    const db::Value value = field->value();
    // A null colour column leaves the status as it was.
    if (db::isNull(value)) continue;
    TElement* target = &e;
    // An owner rule with no resolved owner class gives a null target and is skipped.
    if (c.onOwner) target = c.ownerClass ? e.FindUpByClass(*c.ownerClass) : nullptr;
    fr::TObecnyLesniPrvek* element = forestOf(target);
    if (element == nullptr) continue;
    // The status set of the element in hand is looked up once, not per colour.
    if (element != lastElement) {
      lastElement = element;
      set = element->Vlastnosti();
      // A missing status set is created, so reading a colour can add one to an element that had
      // none.
      if (set == nullptr) {
        element->VytvorVlastnosti();
        set = element->Vlastnosti();
      }
    }
    if (set == nullptr) continue;
    // The stored integer is turned back into a colour by colourOfCode; a null status from Status
    // sets nothing.
    if (fr::TVlastnosti* status = set->Status(c.property, c.hint))
      status->SetBarva(colourOfCode(static_cast<std::int32_t>(field->asInteger(value))));
  }
}

void reportDoesNotFit(TElement& e, const db::Field& f, const std::string& table, const std::string& text) {
  ui().message(doesNotFitText(designation(&e), text, f.name(), table));
}

void Run::writeRow(Mapping map, TElement& e, std::string_view skipColumn, bool withColours) const {
  const BoundTable& bt = bindings()[map];
  const Fields& f = fields(map);
  if (f.table == nullptr) return;
  const std::string table(bt.rules->file);
  for (std::size_t i = 0; i < bt.columns.size(); ++i) {
    const BoundColumn& c = bt.columns[i];
    db::Field* field = f.columns[i];
    // Skipped: absent or switched-off columns, unbound properties, and read-only rules.
    if (field == nullptr || !c.property.bound() || c.rule->flow == Flow::ReadOnly) continue;
    if (!skipColumn.empty() && fw::SameTextIgnoringCase(c.rule->column, skipColumn)) continue;
    // This skip applies to every mapping, so DREVINA and both NAVRH species views write STAV_ZPRAC
    // only through Writer::drevina.
    if (fw::SameTextIgnoringCase(c.rule->column, "STAV_ZPRAC")) continue;  // bark-free storing decides it
    const BoundProperty& p = c.property;
    const Norm norm = c.rule->norm;
    switch (field->type()) {
      case db::FieldType::SmallInt:
      case db::FieldType::Integer:
      case db::FieldType::AutoInc: {
        std::int64_t v = 0;
        // A text property into an integer column: DigitsToInt takes the integer of its digits;
        // otherwise blank text leaves the column unset and LeadingInteger reads the number at its
        // start.
        if (p.isText()) {
          const std::string text = p.text(e);
          if (norm == Norm::DigitsToInt) {
            v = digitsToInt(text);
          } else {
            if (framework::TrimSpacesAndNuls(text).empty()) continue;
            v = fw::LeadingInteger(text);
          }
        } else {
          v = p.integer(e);
        }
        // writeYear may refuse a year; the column is then left unset.
        if (norm == Norm::TwoDigitYear) {
          auto y = writeYear(static_cast<std::int32_t>(v));
          if (!y) continue;
          v = *y;
        }
        const bool small = field->type() == db::FieldType::SmallInt;
        // SmallInt holds -32768..32767 and the other integer types hold int32. For example, 40000
        // into a SmallInt is reported with its designation and left out, and the row is still
        // posted.
        if (v > (small ? 32767 : std::numeric_limits<std::int32_t>::max()) ||
            v < (small ? -32768 : std::numeric_limits<std::int32_t>::min())) {
          reportDoesNotFit(e, *field, table, std::to_string(v));
          continue;
        }
        field->setAsInteger(v);
        break;
      }
      case db::FieldType::Float:
      case db::FieldType::Currency: {
        // In the older layout a blank text property leaves the float column empty, the counterpart
        // of the null rule in readValue.
        if (m_.profile().older && p.isText() && framework::TrimSpacesAndNuls(p.text(e)).empty()) continue;
        double v = p.number(e);
        // At most one of the two roundings applies, since a rule has one norm.
        if (norm == Norm::Round2) v = round2Even(v);
        if (norm == Norm::Round2Away) v = round2Away(v);
        field->setAsFloat(v);
        break;
      }
      case db::FieldType::String: {
        std::string text = p.text(e);
        if (norm == Norm::TerTyp) text = writeTerTyp(text);
        if (norm == Norm::Imise) text = writeImise(text);
        if (norm == Norm::NoBlanks) text = withoutBlanks(text);
        if (norm == Norm::Trimmed) text = trimmed(text);
        if (norm == Norm::DigitsText) text = digitsText(text);
        // Text left empty after its norm leaves the column unset. Otherwise TextColumns::put
        // stores it, or reports it and leaves it out when it is too long.
        if (text.empty()) continue;
        m_.textColumns().put(*field, text, designation(&e), table);
        break;
      }
      // Memo and other types are not length-checked here; a store that the engine refuses with
      // EngineError is reported as not fitting.
      default: {
        const std::string text = p.text(e);
        if (text.empty()) continue;
        try {
          m_.textColumns().checkCodePage(*field, text, designation(&e), table);
          field->setAsString(text);
        } catch (const db::EngineError&) {
          reportDoesNotFit(e, *field, table, text);
        }
      }
    }
  }
  // Writer::zalesneni passes false to write the colours itself, tracking which one fails.
  if (withColours) writeColours(map, e);
}

void Run::writeColours(Mapping map, TElement& e, int* step) const {
  if (!colours_) return;
  const BoundTable& bt = bindings()[map];
  const Fields& f = fields(map);
  for (std::size_t i = 0; i < bt.colours.size(); ++i) {
    // step is set to the 1-based number before the colour is written, so after an exception it
    // names the colour that failed.
    if (step) *step = static_cast<int>(i) + 1;
    const BoundColour& c = bt.colours[i];
    db::Field* field = f.colours.size() > i ? f.colours[i] : nullptr;
    if (field == nullptr || c.rule->flow == Flow::ReadOnly) continue;
    TElement* target = &e;
    if (c.onOwner) target = c.ownerClass ? e.FindUpByClass(*c.ownerClass) : nullptr;
    fr::TObecnyLesniPrvek* element = forestOf(target);
    // Without an owner element the default colour kBarva3DLight is stored.
    field->setAsInteger(codeOfColour(element ? fr::BarvaVlastnosti(element, c.property, c.hint) : fr::kBarva3DLight));
  }
}

// Copies the row's ID and VAZBA, when the table has them, into RId and Vazba.
void readIdentity(db::Table& t, TElement& e) {
  if (db::Field* id = t.findField("ID")) extra().rid.setInteger(e, id->asInteger());
  if (db::Field* vazba = t.findField("VAZBA")) extra().vazba.setInteger(e, vazba->asInteger());
}

// The new row's ID and VAZBA go back into the element.
void storeIdentity(db::Table& t, TElement& e) {
  // The writer calls this right after the new row is started, and before writeRow and post.
  if (db::Field* id = t.findField("ID")) extra().rid.setInteger(e, id->asInteger());
  if (db::Field* vazba = t.findField("VAZBA")) extra().vazba.setInteger(e, vazba->asInteger());
}

std::string vazbaId(db::Table& t) {
  // Appended to duplicate messages; VAZBA must exist, ID may be missing.
  return "vazba=" + t.fieldByName("VAZBA").asString() + "  id=" + (t.findField("ID") ? t.fieldByName("ID").asString() : "");
}

const BoundProperty* keyProperty(Mapping map) {
  const BoundTable& bt = bindings()[map];
  // The first column rule is the key; null only for a table without rules.
  return bt.columns.empty() ? nullptr : &bt.columns.front().property;
}

// A new member keyed from the current row: the key column is read into a new
// element first; nullptr (the element dropped) when its class is unknown.
TElement* keyedElement(const Run& run, Mapping map, fr::TLesniMnozina* set, std::string& shortKey) {
  // Creating the member first lets readValue apply the key rule's norm before the name is chosen.
  TElement* e = newMemberOf(set);
  if (e == nullptr) return nullptr;
  const BoundTable& bt = bindings()[map];
  const Fields& f = run.fields(map);
  db::Field* keyField = f.columns.empty() ? nullptr : f.columns.front();
  // The untrimmed text of the key column is kept and stored below as Puvodni_oznaceni.
  const std::string raw = keyField ? keyField->asString() : std::string();
  const BoundProperty* key = keyProperty(map);
  // Without a bound key property or key field, the trimmed raw text becomes the short key.
  if (key && key->bound() && keyField) {
    readValue(*keyField, bt.columns.front(), *e);
    shortKey = key->text(*e);
  } else {
    shortKey = framework::TrimSpacesAndNuls(raw);
  }
  // Set even when the element is later dropped as a duplicate by the caller.
  extra().puvodni.setText(*e, raw);
  return e;
}

// ---------------------------------------------------------------- reading

class Reader {
 public:
  Reader(Run& run) : run_(run), m_(run.m()) {}

  fr::TOddeleni* compartment();

 private:
  void dilec(fr::TOddeleni& odd);
  // The older layout keeps other land and other areas on the compartment:
  // they go to the current stand of the first sub-compartment.
  void landOfCompartment(fr::TOddeleni& odd);
  void porost(TElement& dil);
  void porostDetails(TElement& por);
  void zvlSt(TElement& por, const std::vector<TElement*>& beforeRows);
  void land(TElement& por, Mapping map, DataTable table, const char* setName, const char* what);
  void skupina(TElement& por);
  void etaz(TElement& psk);
  void zalesneni(TElement& etaz);
  void drevina(TElement& etaz, std::map<std::string, int>& occurrence);
  void proposals(TElement& drev, const std::string& zkr, int nth, TElement& etaz);
  void poskozeni(TElement& drev);
  // The forest office through the cadastre tables (KU.db, Obce.db) when they
  // resolve it; otherwise it stays as read.
  void convertOffice(db::Table& t, TElement& e);

  Run& run_;
  TOvr98& m_;
};

fr::TOddeleni* Reader::compartment() {
  db::Table& odd = m_.table(DataTable::ODDELENI);
  // nullptr marks the end: no more compartment rows.
  if (odd.isEmpty() || odd.eof()) return nullptr;
  const bool older = m_.profile().older;
  if (older) ui().setStatus("V NactiOddeleni_db ");
  auto* compartment = new fr::TOddeleni();
  readIdentity(odd, *compartment);
  const std::string text = odd.fieldByName("ODD").asString();
  // Named as its set names it, so designations read "ODD 12a".
  compartment->SetName("ODD " + text);
  run_.readRow(Mapping::ODDELENI, *compartment);
  extra().puvodni.setText(*compartment, text);
  if (older) ui().setStatus("Za NactiPolozkyOddeleni_db " + text);
  db::Table& dil = m_.table(DataTable::DILEC);
  // Each DILEC row goes to the compartment's sub-compartments.
  for (dil.first(); !dil.eof(); dil.next()) dilec(*compartment);

  // The compartment's own bookkeeping: a compartment without sub-compartments
  // gets "-" with the stand "-"; otherwise the first members are current.
  fr::TLesniMnozina* dily = compartment->DilecMN();
  // Adds a member named "-" whose key property is "-"; null when the set has no element class.
  auto addDash = [](fr::TLesniMnozina* set, const char* key) {
    TElement* e = newMemberOf(set);
    if (e == nullptr) return static_cast<TElement*>(nullptr);
    addMember(set, e, "-");
    fw::SetPropertyValueText(e, key, "-");
    return e;
  };
  // A compartment without sub-compartments gets "-" with one stand "-"; each sub-compartment
  // without stands gets a stand "-".
  if (dily->GetPocetPrvku() == 0) {
    if (TElement* d = addDash(dily, "DIL")) addDash(childSet(d, "PorostMN"), "POR");
  } else {
    dily->SetAktualniPrvek(dily->GetElement(0));
    for (TElement* d : dily->Elements()) {
      fr::TLesniMnozina* stands = childSet(d, "PorostMN");
      if (stands == nullptr) continue;
      if (stands->GetPocetPrvku() == 0) {
        addDash(stands, "POR");
        continue;
      }
      stands->SetAktualniPrvek(stands->GetElement(0));
      for (TElement* p : stands->Elements())
        if (fr::TLesniMnozina* groups = childSet(p, "PorostniSkupinaMN"); groups && groups->GetPocetPrvku() > 0)
          groups->SetAktualniPrvek(groups->GetElement(0));
    }
  }
  if (older) landOfCompartment(*compartment);
  // DILEC and POROST are rewound, and ODDELENI moves to the next row, so the next call reads the
  // next compartment.
  dil.first();
  m_.table(DataTable::POROST).first();
  odd.next();
  return compartment;
}

void Reader::landOfCompartment(fr::TOddeleni& odd) {
  fr::TLesniMnozina* dily = odd.DilecMN();
  // Nothing is read when there is no first sub-compartment or it has no stand.
  TElement* dil = dily && dily->GetPocetPrvku() > 0 ? dily->GetElement(0) : nullptr;
  fr::TLesniMnozina* stands = dil ? childSet(dil, "PorostMN") : nullptr;
  TElement* por = stands && stands->GetPocetPrvku() > 0 ? stands->GetElement(0) : nullptr;
  if (por == nullptr) return;
  land(*por, Mapping::JINE_POZ, DataTable::JINE_POZ, "JinyPozemekMN", "jiného pozemku");
  ui().setStatus("Za jinypozemek " + designation(por));
  ui().setStatus("Pred ostatni ");
  land(*por, Mapping::OST_POZ, DataTable::OST_POZ, "OstatniMN", "ostatní plochy");
  ui().setStatus("Za Ostatni " + designation(por));
}

void Reader::dilec(fr::TOddeleni& odd) {
  fr::TLesniMnozina* set = odd.DilecMN();
  std::string key;
  TElement* e = keyedElement(run_, Mapping::DILEC, set, key);
  if (e == nullptr) return;
  // A DIL already present reuses that member and makes it current, so its stands are added to it
  // rather than reported as a duplicate.
  if (TElement* existing = memberNamed(set, key)) {
    delete e;
    e = existing;
    set->SetAktualniPrvek(e);
  } else {
    addMember(set, e, key);
  }
  db::Table& t = m_.table(DataTable::DILEC);
  readIdentity(t, *e);
  run_.readRow(Mapping::DILEC, *e, "DIL");
  if (m_.profile().older) ui().setStatus("Za NactiPolozkyDilce_db " + designation(e));
  db::Table& por = m_.table(DataTable::POROST);
  // Stands are read for each sub-compartment row.
  for (por.first(); !por.eof(); por.next()) porost(*e);
}

void Reader::porost(TElement& dil) {
  fr::TLesniMnozina* set = childSet(&dil, "PorostMN");
  std::string key;
  TElement* e = keyedElement(run_, Mapping::POROST, set, key);
  if (e == nullptr) return;
  db::Table& t = m_.table(DataTable::POROST);
  // A repeated stand key drops the new element and the row; the message ends with VAZBA and ID
  // only in the newer layout.
  if (memberNamed(set, key)) {
    delete e;
    ui().message(designation(&dil) + key + " vyskytuje se duplicitní označení porostu." +
                 (m_.profile().older ? std::string() : vazbaId(t)));
    return;
  }
  addMember(set, e, key);
  readIdentity(t, *e);
  // The statute of the stand record fills the statute set first.
  std::vector<TElement*> before;
  run_.readRow(Mapping::POROST, *e, "POR");
  // The statutes present after readRow came from the stand record. A single one is marked as
  // coming from the stand; more than one is reported.
  if (fr::TLesniMnozina* statutes = childSet(e, "ZvlStMN")) {
    for (TElement* s : statutes->Elements()) before.push_back(s);
    if (statutes->GetPocetPrvku() == 1)
      extra().zvlZPorostu.setInteger(*statutes->GetElement(0), 1);
    else if (statutes->GetPocetPrvku() > 1)
      ui().message(" V porostu " + designation(e) + " už jsou zvláštní statuty.");
  }
  porostDetails(*e);
  zvlSt(*e, before);
  if (m_.profile().older) ui().setStatus("Za NactiPolozkyPorostu_db " + designation(e));
  land(*e, Mapping::BEZLESI, DataTable::BEZLESI, "BezlesiMN", "bezlesí");
  db::Table& ps = m_.table(DataTable::PS);
  for (ps.first(); !ps.eof(); ps.next()) skupina(*e);
  // In the older layout the other land and other areas were read onto the compartment instead.
  if (m_.profile().older) return;  // other land is the compartment's
  land(*e, Mapping::JINE_POZ, DataTable::JINE_POZ, "JinyPozemekMN", "jiného pozemku");
  land(*e, Mapping::OST_POZ, DataTable::OST_POZ, "OstatniMN", "ostatní plochy");
}

void Reader::porostDetails(TElement& por) {
  // Note lines.
  db::Table& notes = m_.table(DataTable::POR_POZN);
  TElement* list = extra().porText.bound() ? fw::GetElementProperty(&por, "POR_TEXT") : nullptr;
  auto* lines = list ? list->As<fw::TStringListElement>() : nullptr;
  bool first = true;
  notes.first();
  // An older-layout table with one row whose POZNAMKA is blank means no text: no line and no
  // colours are read. This matches the writer's one empty row for no text.
  const bool noText = m_.profile().older && notes.recordCount() == 1 && !notes.eof() &&
                      framework::TrimSpacesAndNuls(notes.fieldByName("POZNAMKA").asString()).empty();
  for (notes.first(); !noText && !notes.eof(); notes.next()) {
    if (lines) lines->SetNextValue(notes.fieldByName("POZNAMKA").asString());
    // Colours come from the first note row only.
    if (first) run_.readColours(Mapping::POR_POZN, por);
    first = false;
  }
  // Categories.
  db::Table& prekryv = m_.table(DataTable::PREKRYV);
  fr::TLesniMnozina* kategorie = childSet(&por, "Kategorie1MN");
  for (prekryv.first(); !prekryv.eof(); prekryv.next()) {
    try {
      std::string key;
      TElement* k = keyedElement(run_, Mapping::PREKRYV, kategorie, key);
      // An unknown category class ends the whole loop, not just this row.
      if (k == nullptr) break;
      if (memberNamed(kategorie, key)) {
        delete k;
        ui().message(m_.profile().older
                         ? designation(&por) + " KTG:\"" + key +
                               "\" vyskytuje se duplicitní označení kategorie v překryvu."
                         : designation(&por) + key + " vyskytuje se duplicitní označení kategorie v překryvu." +
                               vazbaId(prekryv));
        continue;
      }
      addMember(kategorie, k, key);
      readIdentity(prekryv, *k);
      run_.readRow(Mapping::PREKRYV, *k, "KTG_STR");
    } catch (const std::exception&) {
      // A failing category is reported and the loop goes on with the next row.
      ui().message("Chyba při načítání kategorie : " + designation(&por));
    }
  }
}

void Reader::zvlSt(TElement& por, const std::vector<TElement*>& fromStand) {
  db::Table& t = m_.table(DataTable::ZvlSt);
  if (!t.active()) return;
  fr::TLesniMnozina* set = childSet(&por, "ZvlStMN");
  if (set == nullptr) return;
  try {
    for (t.first(); !t.eof(); t.next()) {
      std::string key;
      TElement* s = keyedElement(run_, Mapping::ZvlSt, set, key);
      if (s == nullptr) return;
      if (TElement* existing = memberNamed(set, key)) {
        delete s;
        // A repeated key is accepted only when the existing member came from the stand record and
        // is newly created. The row then confirms it: its identity, colours and original
        // ZVL_STATUT text go onto that member.
        const bool fromThisStand =
            std::find(fromStand.begin(), fromStand.end(), existing) != fromStand.end() &&
            forestOf(existing) && forestOf(existing)->GetBylNoveVytvoren();
        if (!fromThisStand) {
          ui().message(designation(&por) + " vyskytuje se duplicitní označení násobného zvl. statutu \"" + key +
                       "\" vazba=" + t.fieldByName("VAZBA").asString() + "  id=" + t.fieldByName("ID").asString());
          continue;
        }
        s = existing;
        extra().puvodni.setText(*s, t.fieldByName("ZVL_STATUT").asString());
      } else {
        addMember(set, s, key);
      }
      readIdentity(t, *s);
      try {
        run_.readColours(Mapping::ZvlSt, *s);
      } catch (const std::exception&) {
        ui().message("Chyba při načítání barva ZvlSt : " + designation(&por));
      }
    }
    // A statute of the stand record that no row confirmed gives way to the rows.
    if (set->GetPocetPrvku() >= 2) {
      auto* first = forestOf(set->GetElement(0));
      auto* second = forestOf(set->GetElement(1));
      // When the first member is a new one from the stand record, its statute text is copied onto
      // the second, the second and the stand are marked edited, and the first is freed.
      if (first && second && first->GetBylNoveVytvoren() && extra().zvlStatut.bound()) {
        const BoundProperty key("TZvlSt", "ZVL_STATUT", {});
        key.setText(*second, key.text(*first));
        second->SetBylEditovan(true);
        if (auto* p = forestOf(&por)) p->SetBylEditovan(true);
        set->FreeElement(first);
      }
    }
  } catch (const std::exception&) {
    ui().message("Chyba při načítání ZvlSt : " + designation(&por));
  }
}

void Reader::land(TElement& por, Mapping map, DataTable table, const char* setName, const char* what) {
  db::Table& t = m_.table(table);
  fr::TLesniMnozina* set = childSet(&por, setName);
  if (set == nullptr) return;
  for (t.first(); !t.eof(); t.next()) {
    try {
      db::Field* keyField = run_.fields(map).columns.empty() ? nullptr : run_.fields(map).columns.front();
      const std::int64_t number = keyField ? keyField->asInteger() : 0;
      // A BEZLESI number 0 is refused with a message; other land tables accept 0.
      if (map == Mapping::BEZLESI && number == 0) {
        ui().message(designation(&por) + " vyskytuje se chybné označení bezlesi.");
        continue;
      }
      std::string key;
      TElement* e = keyedElement(run_, map, set, key);
      if (e == nullptr) return;
      // A number that is taken gets the letters a, b, c … appended.
      std::string name = std::to_string(number);
      // For example, number 3 with "3" and "3a" already taken is named "3b".
      for (char c = 'a'; memberNamed(set, name) && c <= 'z'; ++c) name = std::to_string(number) + c;
      addMember(set, e, name);
      readIdentity(t, *e);
      // The key column is skipped because the number already named the member.
      run_.readRow(map, *e, keyField ? keyField->name() : std::string());
      e->SetName(set->PlneJmeno(name));
      convertOffice(t, *e);
    } catch (const std::exception&) {
      ui().message(std::string("Chyba při načítání ") + what + " : " + designation(&por));
    }
  }
}

// The value of the key column found in a code table, nullopt when it is not there.
std::optional<std::int32_t> lookUp(db::Table* t, const char* column, std::int32_t key) {
  // nullopt on an absent, inactive or columnless table, a missing key, or any exception.
  if (t == nullptr || !t->active() || !t->findField(column)) return std::nullopt;
  try {
    if (!t->findKey({db::Value{std::int64_t{key}}})) return std::nullopt;
    return static_cast<std::int32_t>(t->fieldByName(column).asInteger());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void Reader::convertOffice(db::Table& t, TElement& e) {
  db::Field* office = t.findField("LES_URAD");
  db::Field* ku = t.findField("KU_KOD");
  // Both LES_URAD and KU_KOD are needed; otherwise LLES_URAD stays as read.
  if (office == nullptr || ku == nullptr) return;
  const auto lesUrad = static_cast<std::int32_t>(office->asInteger());
  CadastreLookup lookup{
      [this](std::int32_t kuKod) { return lookUp(m_.codeList("KU.db"), "KODOB", kuKod); },
      [this](std::int32_t kodOb) { return lookUp(m_.codeList("Obce.db"), "CISORP", kodOb); }};
  const std::int32_t converted = convertForestOffice(lesUrad, static_cast<std::int32_t>(ku->asInteger()), lookup);
  // Written only when the conversion changed the office.
  if (converted != lesUrad) fw::SetPropertyValueText(&e, "LLES_URAD", std::to_string(converted));
}

void Reader::skupina(TElement& por) {
  fr::TLesniMnozina* set = childSet(&por, "PorostniSkupinaMN");
  db::Table& t = m_.table(DataTable::PS);
  std::string key;
  TElement* e = keyedElement(run_, Mapping::PS, set, key);
  if (e == nullptr) return;
  if (memberNamed(set, key)) {
    delete e;
    ui().message(designation(&por) + key + " vyskytuje se duplicitní označení porostní skupiny." + vazbaId(t));
    return;
  }
  addMember(set, e, key);
  readIdentity(t, *e);
  run_.readRow(Mapping::PS, *e, "PSK");
  convertOffice(t, *e);
  db::Table& pozn = m_.table(DataTable::PS_POZN);
  pozn.first();
  // Only the first note row of the group is read.
  if (!pozn.eof()) run_.readRow(Mapping::PS_POZN, *e);
  db::Table& etazT = m_.table(DataTable::ETAZ);
  for (etazT.first(); !etazT.eof(); etazT.next()) etaz(*e);
}

void Reader::etaz(TElement& psk) {
  db::Table& t = m_.table(DataTable::ETAZ);
  // The NAVRH views are restricted by this storey's ID before its proposals and species are read.
  m_.restrictProposals(t.fieldByName("ID").asInteger());
  fr::TLesniMnozina* set = childSet(&psk, "EtazMN");
  if (set == nullptr) return;
  std::string key;
  TElement* e = keyedElement(run_, Mapping::ETAZ, set, key);
  if (e == nullptr) return;
  if (memberNamed(set, key)) {
    delete e;
    ui().message(designation(&psk) + key + " vyskytuje se duplicitní označení porostní skupiny." + vazbaId(t));
    return;
  }
  addMember(set, e, key);
  readIdentity(t, *e);
  run_.readRow(Mapping::ETAZ, *e, "ETAZ");
  // The storey's proposals: the first row of each kind.
  const std::pair<NavrhView, Mapping> kinds[] = {{NavrhView::Vychova, Mapping::NavrhVychova},
                                                 {NavrhView::Probirka, Mapping::NavrhProbirka},
                                                 {NavrhView::Tezba, Mapping::NavrhTezba}};
  // Only the first row of each kind is read into the storey.
  for (auto [view, map] : kinds) {
    db::Table& v = m_.navrh(view);
    v.first();
    if (!v.eof()) run_.readRow(map, *e);
  }
  zalesneni(*e);
  // Counts each species per storey, so the n-th DREVINA row of a species is paired with its n-th
  // NAVRH row.
  std::map<std::string, int> occurrence;
  db::Table& drev = m_.table(DataTable::DREVINA);
  for (drev.first(); !drev.eof(); drev.next()) drevina(*e, occurrence);
  if (fr::TLesniMnozina* species = childSet(e, "DrevinaMN"); species && species->GetPocetPrvku() > 0)
    species->SetAktualniPrvek(species->GetElement(0));
}

void Reader::zalesneni(TElement& etaz) {
  db::Table& t = m_.navrh(NavrhView::Zalesneni);
  fr::TLesniMnozina* set = childSet(&etaz, "ZalesneniMN");
  if (set == nullptr) return;
  for (t.first(); !t.eof(); t.next()) {
    try {
      std::string key;
      // Keyed by the species; the kind is the designation it was read with.
      const Fields& f = run_.fields(Mapping::NavrhZalesneni);
      TElement* z = newMemberOf(set);
      if (z == nullptr) return;
      const BoundTable& bt = bindings()[Mapping::NavrhZalesneni];
      // The species is the third rule of kZalesneni, taken by position.
      db::Field* species = f.columns.size() > 2 ? f.columns[2] : nullptr;
      if (species && bt.columns[2].property.bound()) {
        readValue(*species, bt.columns[2], *z);
        key = bt.columns[2].property.text(*z);
      } else if (species) {
        key = framework::TrimSpacesAndNuls(species->asString());
      }
      if (memberNamed(set, key)) {
        delete z;
        ui().message(designation(&etaz) + key + " vyskytuje se duplicitní drevina k zalesnění.");
        continue;
      }
      addMember(set, z, key);
      readIdentity(t, *z);
      run_.readRow(Mapping::NavrhZalesneni, *z, "N_Zkratka_Dreviny");
      // The original designation is the kind of work as stored, not the species key.
      extra().puvodni.setText(*z, t.fieldByName("N_Druh_vykonu").asString());
    } catch (const std::exception&) {
      ui().message("Chyba při načítání zalesnění : " + designation(&etaz));
    }
  }
}

void Reader::drevina(TElement& etaz, std::map<std::string, int>& occurrence) {
  fr::ObjemySKurou stored;
  db::Table& t = m_.table(DataTable::DREVINA);
  fr::TLesniMnozina* set = childSet(&etaz, "DrevinaMN");
  if (set == nullptr) return;
  TElement* e = nullptr;
  try {
    std::string zkr;
    e = keyedElement(run_, Mapping::DREVINA, set, zkr);
    if (e == nullptr) return;
    // Counted before the duplicate check, so a dropped duplicate still advances the count of its
    // species.
    const int nth = ++occurrence[fr::NormalizovanaHodnota(zkr)];
    const std::int64_t procSous = t.fieldByName("PROC_SOUS").asInteger();
    std::string name = zkr;
    // For a repeated "SM": an existing "SM" with PROC_SOUS 100 is renamed "SMs DREV" and the new
    // row takes "SM". Otherwise a new row with PROC_SOUS 100 becomes "SMs" if that is free. Any
    // other repeat is reported and dropped.
    if (TElement* existing = memberNamed(set, zkr)) {
      set->SetAktualniPrvek(existing);
      if (extra().procSous.integer(*existing) == 100) {
        existing->SetName(set->PlneJmeno(zkr + "s DREV"));
      } else if (procSous == 100 && !memberNamed(set, zkr + "s")) {
        name = zkr + "s";
      } else {
        delete e;
        e = nullptr;
        ui().message(designation(&etaz) + zkr + " vyskytuje se duplicitní drevina." + vazbaId(t));
        return;
      }
    }
    addMember(set, e, name);
    readIdentity(t, *e);
    run_.readRow(Mapping::DREVINA, *e, "DR_ZKR");
    e->SetName(set->PlneJmeno(name));
    // Volumes stored without bark come back with bark.
    db::Field* stav = t.findField("STAV_ZPRAC");
    // When STAV_ZPRAC gives a correction, DR_ZAS_CEL and DR_ZAS_HA are replaced by with-bark
    // volumes computed from the row's columns.
    if (auto s = stav ? barkCorrection(stav->asString()) : std::nullopt) {
      extra().drZasCel.setInteger(
          *e, readTotalWithBark(zkr, static_cast<std::int32_t>(t.fieldByName("DR_ZAS_CELK").asInteger()), *s));
      extra().drZasHa.setInteger(
          *e, readVolumeWithBark(zkr, static_cast<std::int32_t>(t.fieldByName("DR_ZAS_HA").asInteger())));
    }
    proposals(*e, zkr, nth, etaz);
    poskozeni(*e);
  } catch (const std::exception&) {
    ui().message("Chyba při načítání dřeviny : " + designation(e ? e : &etaz));
  }
}

// The n-th row of the view whose species is zkr.
bool findNth(db::Table& view, const std::string& zkr, int nth) {
  int seen = 0;
  // The comparison trims both species texts. For example, with nth 2 the cursor stops on the
  // second matching row and true is returned.
  for (view.first(); !view.eof(); view.next())
    if (framework::TrimSpacesAndNuls(view.fieldByName("N_Zkratka_Dreviny").asString()) ==
            framework::TrimSpacesAndNuls(zkr) &&
        ++seen == nth)
      return true;
  return false;
}

void Reader::proposals(TElement& drev, const std::string& zkr, int nth, TElement& etaz) {
  const Extra& x = extra();
  try {
    db::Table& tv = m_.navrh(NavrhView::Probirka);
    if (findNth(tv, zkr, nth)) {
      run_.readRow(Mapping::NavrhDrevinaTV, drev);
      // A row with N_Plocha above 0.001 marks this species as the one carrying the thinning area.
      x.jedinaTv.setInteger(drev, tv.fieldByName("N_Plocha").asFloat() > 0.001 ? 1 : 0);
      db::Field* stav = tv.findField("STAV_ZPRAC");
      if (auto s = stav ? barkCorrection(stav->asString()) : std::nullopt) {
        x.drTv.setInteger(drev, readTotalWithBark(zkr, static_cast<std::int32_t>(tv.fieldByName("N_Objem").asInteger()), *s));
        x.nObjemHaTv.setInteger(drev, readVolumeWithBark(zkr, static_cast<std::int32_t>(tv.fieldByName("N_ObjemHa").asInteger())));
      }
    } else {
      // Without a matching row, the species' thinning values are cleared, so nothing from an
      // earlier read remains.
      x.drTv.setInteger(drev, 0);
      x.nProcentoTv.setInteger(drev, 0);
      x.nObjemHaTv.setInteger(drev, 0);
      x.zpZadTv.setText(drev, "");
      x.tvStav.setText(drev, "");
    }
  } catch (const std::exception&) {
    ui().message("Chyba při načítání těžby výchovné : " + designation(&drev));
  }
  try {
    db::Table& to = m_.navrh(NavrhView::Tezba);
    if (findNth(to, zkr, nth)) {
      run_.readRow(Mapping::NavrhDrevinaTO, drev);
      x.drTvyb.setInteger(drev, 0);
      x.jedinaTo.setInteger(drev, to.fieldByName("N_Plocha").asFloat() > 0.001 ? 1 : 0);
      db::Field* stav = to.findField("STAV_ZPRAC");
      if (auto s = stav ? barkCorrection(stav->asString()) : std::nullopt)
        x.drTo.setInteger(drev, readTotalWithBark(zkr, static_cast<std::int32_t>(to.fieldByName("N_Objem").asInteger()), *s));
      // ZpZadTO "2" colours both the species DR_TO and the storey TO_P_VORG blue, and "3" colours
      // only the storey. Writer::drevina derives the same codes back from these colours.
      if (run_.colours()) {
        const std::string how = framework::TrimSpacesAndNuls(x.zpZadTo.text(drev));
        auto* species = forestOf(&drev);
        auto* storey = forestOf(&etaz);
        if (how == "2" && species && storey) {
          if (!species->Vlastnosti()) species->VytvorVlastnosti();
          if (!storey->Vlastnosti()) storey->VytvorVlastnosti();
          fr::NastavBarvuVlastnosti(species, "DR_TO", fr::kBarvaModra);
          fr::NastavBarvuVlastnosti(storey, "TO_P_VORG", fr::kBarvaModra);
        } else if (how == "3" && storey) {
          if (!storey->Vlastnosti()) storey->VytvorVlastnosti();
          fr::NastavBarvuVlastnosti(storey, "TO_P_VORG", fr::kBarvaModra);
        }
      }
    } else {
      // The missing species is reported only when the storey has felling rows at all.
      if (!to.isEmpty())
        ui().message(designation(&drev) + (m_.profile().older ? " chybí v TO dřevina . Zruš TO a navrhni jej znovu."
                                                              : " chybí v TO dřevina. Zruš TO a navrhni jej znovu."));
      x.drTo.setInteger(drev, 0);
      x.zpZadTo.setText(drev, "");
      x.toStav.setText(drev, "");
      x.jedinaTo.setInteger(drev, 0);
    }
  } catch (const std::exception&) {
    ui().message("Chyba při načítání těžby obnovní : " + designation(&drev));
  }
}

void Reader::poskozeni(TElement& drev) {
  db::Table& t = m_.table(DataTable::POSKOZ);
  fr::TLesniMnozina* set = childSet(&drev, "PoskozeniMN");
  if (set == nullptr) return;
  for (t.first(); !t.eof(); t.next()) {
    try {
      // Rows whose kind and degree are both 0 are skipped.
      if (t.fieldByName("Druh_poskozeni").asInteger() == 0 && t.fieldByName("Stupen_poskozeni").asInteger() == 0)
        continue;
      std::string key;
      TElement* p = keyedElement(run_, Mapping::POSKOZ, set, key);
      if (p == nullptr) return;
      if (memberNamed(set, key)) {
        delete p;
        ui().message(designation(&drev) + key + " vyskytuje se duplicitní označení poškození.");
        continue;
      }
      addMember(set, p, key);
      readIdentity(t, *p);
      run_.readRow(Mapping::POSKOZ, *p, "Druh_poskozeni");
      extra().puvodni.setText(*p, std::to_string(t.fieldByName("Druh_poskozeni").asInteger()));
    } catch (const std::exception&) {
      ui().message("Chyba při načítání poškození : " + designation(&drev));
    }
  }
}

// ---------------------------------------------------------------- writing

class Writer {
 public:
  Writer(Run& run) : run_(run), m_(run.m()) {}
  void compartment(fr::TOddeleni& odd);

 private:
  void dilec(TElement& dil, const std::string& number);
  void porost(TElement& por);
  void skupina(TElement& psk);
  void etaz(TElement& etaz);
  void drevina(TElement& drev, TElement& etaz);
  void zalesneni(TElement& z, TElement& etaz);
  void land(TElement& e, Mapping map, DataTable table, const char* what);
  // Posts the row, giving a refused post back as an exception.
  void post(db::Table& t) { t.post(); }

  Run& run_;
  TOvr98& m_;
};

void Writer::compartment(fr::TOddeleni& odd) {
  const std::string number = std::to_string(odd.GetODD());
  ui().setStatus("Pred uloz polozky " + number);
  db::Table& t = m_.table(DataTable::ODDELENI);
  // LHC is moved to its first row when it is browsing.
  if (m_.table(DataTable::LHC).state() == db::DataSetState::Browse) m_.table(DataTable::LHC).first();
  m_.novyRadek(DataTable::ODDELENI);
  // ID and VAZBA of the new row go to the element before the columns are written and the row
  // posted.
  storeIdentity(t, odd);
  run_.writeRow(Mapping::ODDELENI, odd);
  extra().puvodni.setText(odd, number);
  post(t);
  ui().setStatus("Za uloz polozky " + number);
  for (TElement* d : membersOf(&odd, "DilecMN")) dilec(*d, number);
  ui().setStatus("Pred afterInsert " + number);
}

void Writer::dilec(TElement& dil, const std::string& number) {
  ui().setStatus("Pred uloz dilec  " + number + dil.Name());
  db::Table& t = m_.table(DataTable::DILEC);
  m_.novyRadek(DataTable::DILEC);
  storeIdentity(t, dil);
  run_.writeRow(Mapping::DILEC, dil);
  post(t);
  for (TElement* p : membersOf(&dil, "PorostMN")) porost(*p);
  ui().setStatus("Za uloz dilec  " + number + dil.Name());
}

void Writer::porost(TElement& por) {
  ui().setStatus("Pred uloz porost  " + designation(&por));
  db::Table& t = m_.table(DataTable::POROST);
  m_.novyRadek(DataTable::POROST);
  storeIdentity(t, por);
  run_.writeRow(Mapping::POROST, por);
  post(t);
  // The posted stand's ID is the VAZBA of its newer-layout note rows.
  const std::int64_t id = t.fieldByName("ID").asInteger();

  // Note lines, each over as many rows as its length needs; the rows' IDs
  // are their numbers.
  TElement* list = extra().porText.bound() ? fw::GetElementProperty(&por, "POR_TEXT") : nullptr;
  auto* lines = list ? list->As<fw::TStringListElement>() : nullptr;
  db::Table& n = m_.table(DataTable::POR_POZN);
  std::vector<std::string> rows;
  if (lines != nullptr && lines->Count() > 0) {
    // A negative size is clamped to 0, and width 0 leaves each line in one row.
    const auto width = static_cast<std::size_t>(std::max(n.fieldByName("POZNAMKA").size(), 0));
    for (int i = 0; i < lines->Count(); ++i)
      for (std::string& row : noteRows(lines->EntryValueAt(i), width)) rows.push_back(std::move(row));
  }
  const std::string what = designation(&por);
  const std::string file(bindings()[Mapping::POR_POZN].rules->file);
  // The older layout adds rows through novyRadek and writes no note colours. The newer one inserts
  // rows itself, with VAZBA set to the stand's ID and ID set to 0, 1, 2, and so on. Nothing is
  // written in the newer layout when the stand has no note list.
  if (m_.profile().older) {
    // One row per line with its ID from the counter; one empty row for no text.
    if (rows.empty()) rows.emplace_back();
    for (const std::string& row : rows) {
      m_.novyRadek(DataTable::POR_POZN);
      if (!row.empty()) m_.textColumns().put(n.fieldByName("POZNAMKA"), row, what, file);
      post(n);
    }
  } else if (lines) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      n.insert();
      n.fieldByName("VAZBA").setAsInteger(id);
      n.fieldByName("ID").setAsInteger(static_cast<std::int64_t>(i));
      if (!rows[i].empty()) m_.textColumns().put(n.fieldByName("POZNAMKA"), rows[i], what, file);
      // Every note row carries the stand's note colours.
      run_.writeColours(Mapping::POR_POZN, por);
      post(n);
    }
  }
  for (TElement* k : membersOf(&por, "Kategorie1MN")) {
    try {
      db::Table& p = m_.table(DataTable::PREKRYV);
      m_.novyRadek(DataTable::PREKRYV);
      storeIdentity(p, *k);
      run_.writeRow(Mapping::PREKRYV, *k);
      post(p);
    } catch (const std::exception&) {
      ui().message("Chyba při ukládání kategorie : " + designation(k));
    }
  }
  if (m_.table(DataTable::ZvlSt).active()) {
    // 1 before the new row, 2 while writing identity and columns, 3 while posting; the message
    // names the step reached.
    int step = 0;
    for (TElement* s : membersOf(&por, "ZvlStMN")) {
      try {
        step = 1;
        db::Table& z = m_.table(DataTable::ZvlSt);
        m_.novyRadek(DataTable::ZvlSt);
        step = 2;
        storeIdentity(z, *s);
        run_.writeRow(Mapping::ZvlSt, *s);
        step = 3;
        post(z);
      } catch (const std::exception&) {
        ui().message("Chyba \"" + std::to_string(step) + "\" při ukládání ZvlSt : " + designation(s));
      }
    }
  }
  // The order is bare land, groups, other land, then other areas; a failing land row is reported
  // and skipped.
  for (TElement* b : membersOf(&por, "BezlesiMN")) land(*b, Mapping::BEZLESI, DataTable::BEZLESI, "bezlesí");
  for (TElement* g : membersOf(&por, "PorostniSkupinaMN")) skupina(*g);
  for (TElement* j : membersOf(&por, "JinyPozemekMN"))
    land(*j, Mapping::JINE_POZ, DataTable::JINE_POZ, "jiného pozemku");
  for (TElement* o : membersOf(&por, "OstatniMN")) land(*o, Mapping::OST_POZ, DataTable::OST_POZ, "ostatní plochy");
}

void Writer::land(TElement& e, Mapping map, DataTable table, const char* what) {
  try {
    db::Table& t = m_.table(table);
    m_.novyRadek(table);
    storeIdentity(t, e);
    run_.writeRow(map, e);
    post(t);
  } catch (const std::exception&) {
    ui().message(std::string("Chyba při ukládání ") + what + " : " + designation(&e));
  }
}

void Writer::skupina(TElement& psk) {
  db::Table& t = m_.table(DataTable::PS);
  m_.novyRadek(DataTable::PS);
  storeIdentity(t, psk);
  run_.writeRow(Mapping::PS, psk);
  // A group whose PSK is blank after writing is stored as "vv".
  if (framework::TrimSpacesAndNuls(t.fieldByName("PSK").asString()).empty()) t.fieldByName("PSK").setAsString("vv");
  post(t);
  db::Table& n = m_.table(DataTable::PS_POZN);
  // One PS_POZN row is posted for every group, even without text.
  m_.novyRadek(DataTable::PS_POZN);
  run_.writeRow(Mapping::PS_POZN, psk);
  post(n);
  for (TElement* e : membersOf(&psk, "EtazMN")) etaz(*e);
}

void Writer::etaz(TElement& etaz) {
  int step = 0;
  try {
    step = 1;
    db::Table& t = m_.table(DataTable::ETAZ);
    m_.novyRadek(DataTable::ETAZ);
    step = 2;
    storeIdentity(t, etaz);
    run_.writeRow(Mapping::ETAZ, etaz);
    step = 3;
    post(t);
    // The views are restricted to the new storey's ID before its proposals are added.
    m_.restrictProposals(t.fieldByName("ID").asInteger());
    step = 4;
    const Extra& x = extra();
    // The tending row "000".
    const bool vychova = std::lround(x.proP.number(etaz) * 1000) != 0 ||
                         !framework::TrimSpacesAndNuls(x.proNal.text(etaz)).empty() || x.proPoc.integer(etaz) != 0;
    // The tending row is written when PRO_P rounds to a nonzero thousandth, PRO_NAL is not blank,
    // or PRO_POC is not 0. For example, PRO_P 0.0004 alone writes nothing.
    if (vychova) {
      db::Table& v = m_.navrh(NavrhView::Vychova);
      m_.novyNavrh(NavrhView::Vychova);
      v.fieldByName("N_Zkratka_Dreviny").setAsString("000");
      run_.writeRow(Mapping::NavrhVychova, etaz);
      post(v);
    }
    step = 5;
    for (TElement* d : membersOf(&etaz, "DrevinaMN")) drevina(*d, etaz);
    step = 6;
    for (TElement* z : membersOf(&etaz, "ZalesneniMN")) zalesneni(*z, etaz);
  } catch (const std::exception&) {
    ui().message("Nemohu uložit etáž \"" + designation(&etaz) + "\" do tabulky DB ic=" + std::to_string(step));
  }
}

void Writer::drevina(TElement& drev, TElement& etaz) {
  fr::ObjemySKurou stored;
  const Extra& x = extra();
  const std::string zkr = x.drZkr.text(drev);
  // The bark-free form needs the correction column.
  const bool barkFree = gUkladatOdkorneno && m_.table(DataTable::DREVINA).findField("STAV_ZPRAC");
  db::Table& t = m_.table(DataTable::DREVINA);
  m_.novyRadek(DataTable::DREVINA);
  storeIdentity(t, drev);
  run_.writeRow(Mapping::DREVINA, drev);
  // Storing without bark needs both the flag and the STAV_ZPRAC column.
  if (barkFree) {
    const auto cel = static_cast<std::int32_t>(x.drZasCel.integer(drev));
    const auto ha = static_cast<std::int32_t>(x.drZasHa.integer(drev));
    // These replace the volumes writeRow just stored with their bark-free values.
    t.fieldByName("DR_ZAS_HA").setAsInteger(volumeWithoutBark(zkr, ha));
    t.fieldByName("DR_ZAS_CELK").setAsInteger(volumeWithoutBark(zkr, cel));
    const std::string c = std::to_string(barkCorrectionOf(zkr, cel));
    m_.textColumns().put(t.fieldByName("STAV_ZPRAC"), c, designation(&drev), "DREVINA.DB");
    x.drStav.setText(drev, c);
  }
  post(t);

  // Thinning (kind 11).
  const bool storeyTv = x.tvP.number(etaz) > 0 || !framework::TrimSpacesAndNuls(x.tvNal.text(etaz)).empty() ||
                        x.tvPoc.integer(etaz) != 0;
  // A thinning row is written for every species when the storey has thinning values or Etaz_TV is
  // at least 1.
  if (storeyTv || x.etazTv.number(etaz) >= 1) {
    try {
      db::Table& v = m_.navrh(NavrhView::Probirka);
      m_.novyNavrh(NavrhView::Probirka);
      m_.textColumns().put(v.fieldByName("N_Zkratka_Dreviny"), zkr, designation(&drev), "NAVRH.DB");
      double plocha = 0;
      bool single = false;
      // The thinning area goes to one species only. If any species is marked, only the marked one
      // gets TV_P. Otherwise the first species written gets it and is marked, so later ones get 0.
      // For example, with three unmarked species and TV_P 1.5, the rows get 1.5, 0, 0.
      for (TElement* d : membersOf(&etaz, "DrevinaMN")) single = single || x.jedinaTv.integer(*d) != 0;
      if (single && x.jedinaTv.integer(drev) != 0) plocha = x.tvP.number(etaz);
      if (!single && x.tvP.number(etaz) > 0.001) {
        plocha = x.tvP.number(etaz);
        x.jedinaTv.setInteger(drev, 1);
      }
      v.fieldByName("N_Plocha").setAsFloat(plocha);
      // The storey's values and the species values go into the same kind 11 row; N_Plocha is
      // read-only there, so the area set above stays.
      run_.writeRow(Mapping::NavrhProbirka, etaz);
      run_.writeRow(Mapping::NavrhDrevinaTV, drev);
      if (barkFree) {
        const auto tv = static_cast<std::int32_t>(x.drTv.integer(drev));
        v.fieldByName("N_Objem").setAsInteger(volumeWithoutBark(zkr, tv));
        v.fieldByName("N_ObjemHa").setAsInteger(volumeWithoutBark(zkr, static_cast<std::int32_t>(x.nObjemHaTv.integer(drev))));
        const std::string c = std::to_string(barkCorrectionOf(zkr, tv));
        m_.textColumns().put(v.fieldByName("STAV_ZPRAC"), c, designation(&drev), "NAVRH.DB");
        x.tvStav.setText(drev, c);
      }
      post(v);
    } catch (const std::exception&) {
      ui().message("Chyba při ukládání těžby výchovné : " + designation(&drev));
    }
  }

  // Regeneration felling (kind 10).
  const bool storeyTo = x.toP.number(etaz) > 0 || !withoutBlanks(x.toNal.text(etaz)).empty() ||
                        !withoutBlanks(x.toDuvod.text(etaz)).empty() || !withoutBlanks(x.toZpusob.text(etaz)).empty();
  if (storeyTo || x.etazTo.number(etaz) >= 1) {
    try {
      if (run_.colours()) {
        auto* storey = forestOf(&etaz);
        auto* species = forestOf(&drev);
        const bool storeyAqua = storey && fr::BarvaVlastnosti(storey, "TO_P_VORG") == fr::kBarvaModra;
        const bool speciesAqua = species && fr::BarvaVlastnosti(species, "DR_TO") == fr::kBarvaModra;
        // "2" means storey and species felling colours are both blue, "3" means only the storey's
        // is, and "1" means neither.
        x.zpZadTo.setText(drev, storeyAqua ? (speciesAqua ? "2" : "3") : "1");
      }
      db::Table& v = m_.navrh(NavrhView::Tezba);
      m_.novyNavrh(NavrhView::Tezba);
      m_.textColumns().put(v.fieldByName("N_Zkratka_Dreviny"), zkr, designation(&drev), "NAVRH.DB");
      double plocha = 0;
      bool single = false;
      for (TElement* d : membersOf(&etaz, "DrevinaMN")) single = single || x.jedinaTo.integer(*d) != 0;
      if (single && x.jedinaTo.integer(drev) != 0) plocha = x.toP.number(etaz);
      if (!single && x.toP.number(etaz) > 0.001) {
        plocha = x.toP.number(etaz);
        x.jedinaTo.setInteger(drev, 1);
      }
      v.fieldByName("N_Plocha").setAsFloat(plocha);
      run_.writeRow(Mapping::NavrhTezba, etaz);
      run_.writeRow(Mapping::NavrhDrevinaTO, drev);
      if (barkFree) {
        const auto to = static_cast<std::int32_t>(x.drTo.integer(drev));
        v.fieldByName("N_Objem").setAsInteger(volumeWithoutBark(zkr, to));
        const std::string c = std::to_string(barkCorrectionOf(zkr, to));
        m_.textColumns().put(v.fieldByName("STAV_ZPRAC"), c, designation(&drev), "NAVRH.DB");
        x.toStav.setText(drev, c);
      }
      post(v);
    } catch (const std::exception&) {
      ui().message("Chyba při ukládání těžby obnovní : " + designation(&drev));
    }
  }

  // Damage.
  for (TElement* p : membersOf(&drev, "PoskozeniMN")) {
    db::Table& d = m_.table(DataTable::POSKOZ);
    try {
      m_.novyRadek(DataTable::POSKOZ);
      run_.writeRow(Mapping::POSKOZ, *p);
      post(d);
    } catch (const db::EngineError&) {
      ui().message("U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek.");
      try {
        // An EngineError on posting is taken as a repeated damage kind; the pending row is
        // cancelled, and an empty row left behind is removed.
        if (d.state() != db::DataSetState::Browse) d.cancel();
        if (!d.isEmpty() && d.fieldByName("Druh_poskozeni").isNull()) d.remove();
      } catch (const std::exception&) {
      }
    }
  }
}

void Writer::zalesneni(TElement& z, TElement& etaz) {
  db::Table& v = m_.navrh(NavrhView::Zalesneni);
  try {
    m_.novyNavrh(NavrhView::Zalesneni);
    storeIdentity(v, z);
    // Colours are written separately below so that a failing colour is reported with its number
    // and the row is still posted.
    run_.writeRow(Mapping::NavrhZalesneni, z, {}, false);
    int step = 0;
    try {
      run_.writeColours(Mapping::NavrhZalesneni, z, &step);
    } catch (const std::exception&) {
      ui().message("Chyba při uložení barev zalesneni " + std::to_string(step));
      ui().message("Chyba při uložení zalesneni " + designation(&z));
    }
    const std::int64_t kind = v.fieldByName("N_Druh_vykonu").asInteger();
    const std::string species = framework::TrimSpacesAndNuls(v.fieldByName("N_Zkratka_Dreviny").asString());
    // Kinds 1 to 5 with a species of group XXX are refused: the message gives ODD, DIL, POR, ETAZ
    // and the species, and the row is not posted.
    if (kind >= 1 && kind <= 5 && !species.empty() &&
        fr::growth::speciesGroup(species) == fr::growth::SpeciesGroup::XXX) {
      TElement* por = nullptr;
      if (const fw::ClassInfo* c = fw::NemorClasses().FindClass("TPorost")) por = etaz.FindUpByClass(*c);
      TElement* dil = nullptr;
      if (const fw::ClassInfo* c = fw::NemorClasses().FindClass("TDilec")) dil = etaz.FindUpByClass(*c);
      TElement* odd = nullptr;
      if (const fw::ClassInfo* c = fw::NemorClasses().FindClass("TOddeleni")) odd = etaz.FindUpByClass(*c);
      ui().message("Chybně zales.dřevina " + (odd ? fw::GetPropertyValueText(odd, "ODD") : std::string()) +
                   (dil ? fw::GetPropertyValueText(dil, "DIL") : std::string()) +
                   (por ? fw::GetPropertyValueText(por, "POR") : std::string()) + " " + extra().etaz.text(etaz) +
                   " \"" + species + "\"");
      v.cancel();
      v.remove();
      return;
    }
    post(v);
  } catch (const std::exception&) {
    ui().message("Chyba při ukládání zalesnění :" + designation(&z));
  }
}

// ---------------------------------------------------------------- replacing

// The tables below each table, parents before their children.
constexpr std::pair<DataTable, DataTable> kRowsBelow[] = {
    {DataTable::DILEC, DataTable::ODDELENI},  {DataTable::POROST, DataTable::DILEC},
    {DataTable::POR_POZN, DataTable::POROST}, {DataTable::PREKRYV, DataTable::POROST},
    {DataTable::ZvlSt, DataTable::POROST},    {DataTable::BEZLESI, DataTable::POROST},
    {DataTable::JINE_POZ, DataTable::POROST}, {DataTable::OST_POZ, DataTable::POROST},
    {DataTable::PS, DataTable::POROST},       {DataTable::PS_POZN, DataTable::PS},
    {DataTable::ETAZ, DataTable::PS},         {DataTable::DREVINA, DataTable::ETAZ},
    {DataTable::NAVRH, DataTable::ETAZ},      {DataTable::POSKOZ, DataTable::DREVINA},
};

// Deletes the rows of the range key; answers their IDs (for the rows below).
std::vector<std::int64_t> removeRows(db::Table& t, const std::vector<db::Value>& key) {
  std::vector<std::int64_t> ids;
  // The range narrows the table to rows with this key; the first one is removed until none is
  // left, with each ID collected on the way.
  t.setRange(key, key);
  db::Field* id = t.findField("ID");
  while (!t.isEmpty()) {
    t.first();
    if (id) ids.push_back(id->asInteger());
    t.remove();
  }
  // The range is cancelled so the table is whole again for later lookups.
  t.cancelRange();
  return ids;
}

// A compartment written again replaces the rows it has in the destination:
// its ODDELENI row goes first, so that a run killed meanwhile leaves no half
// compartment to read, then the rows below it, table by table through VAZBA.
// Other compartments stay as they are.
void removeCompartment(TOvr98& m, std::int64_t number) {
  db::Table& lhc = m.table(DataTable::LHC);
  db::Table& odd = m.table(DataTable::ODDELENI);
  // Nothing to remove when ODDELENI or LHC is inactive or LHC has no row.
  if (!odd.active() || !lhc.active() || lhc.isEmpty()) return;
  if (lhc.state() != db::DataSetState::Browse) lhc.post();
  // The ODDELENI key is the pair of the unit's LHC ID and the compartment number.
  const std::int64_t unit = lhc.fieldByName("ID").asInteger();
  if (odd.state() != db::DataSetState::Browse) odd.post();
  // Most compartments are new: one look (the cursor stays when none) before
  // any link is undone.
  if (!odd.findKey({unit, number})) return;
  // NAVRH is addressed through its Vse view, so every kind of proposal row is removed.
  auto tableOf = [&](DataTable t) -> db::Table& { return t == DataTable::NAVRH ? m.navrh(NavrhView::Vse) : m.table(t); };
  // The rows are found by key with the master links undone meanwhile.
  std::vector<std::pair<db::Table*, db::Table*>> links;
  // Links are restored in reverse order of undoing, each to its former master on ID.
  auto relink = [&] {
    for (auto it = links.rbegin(); it != links.rend(); ++it) it->first->setMasterSource(it->second, "ID");
    links.clear();
  };
  try {
    // Every master link is undone before the first deletion, so a key range covers the whole table
    // rather than the rows of the current parent.
    links.emplace_back(&odd, odd.masterSource());
    odd.setMasterSource(nullptr, "");
    // Pending edits are posted before a table is unlinked.
    for (auto [child, parent] : kRowsBelow) {
      db::Table& t = tableOf(child);
      if (!t.active()) continue;
      if (t.state() != db::DataSetState::Browse) t.post();
      links.emplace_back(&t, t.masterSource());
      t.setMasterSource(nullptr, "");
    }
    std::map<DataTable, std::vector<std::int64_t>> ids;
    // The removed IDs of each table become the keys of its child tables; kRowsBelow lists a parent
    // before its children, so the parent's IDs are always known in time.
    ids[DataTable::ODDELENI] = removeRows(odd, {unit, number});
    for (auto [child, parent] : kRowsBelow) {
      db::Table& t = tableOf(child);
      if (!t.active()) continue;
      auto& mine = ids[child];
      // For example, for each removed DILEC ID v, the POROST rows keyed v are removed, and their
      // IDs in turn key POR_POZN, PS and the others.
      for (std::int64_t v : ids[parent]) {
        auto removed = removeRows(t, {v});
        mine.insert(mine.end(), removed.begin(), removed.end());
      }
    }
  } catch (...) {
    relink();
    throw;
  }
  relink();
}

}  // namespace

// Properties named by the column tables that the class registry does not have.
const std::vector<std::string>& UnboundProperties() { return bindings().missing(); }

// Read and set by callers; Writer::drevina checks it for each species.
bool UkladatOdkorneno() { return gUkladatOdkorneno; }
void SetUkladatOdkorneno(bool on) { gUkladatOdkorneno = on; }

// Colours are suppressed for the header. A cursor at the end is moved back to the first row.
void NactiLHC(fr::TLHC& header, TOvr98& module) {
  Run run(module, true);
  db::Table& t = module.table(DataTable::LHC);
  if (t.isEmpty()) return;
  if (t.eof()) t.first();
  if (db::Field* id = t.findField("ID")) extra().rid.setInteger(header, id->asInteger());
  run.readRow(Mapping::LHC, header);
  // A table without an LHO column reads LHO as "N".
  if (!t.findField("LHO")) fw::SetPropertyValueText(&header, "LHO", "N");
}

void UlozLHC(fr::TLHC& header, TOvr98& module) {
  // A failure to add LHO is only reported; the header is still written.
  if (!module.ensureLho()) ui().message("Nejde přidat LHO do tabulky LHC");
  Run run(module, true);
  db::Table& t = module.table(DataTable::LHC);
  // An empty table gets a new row with the header's RId as ID; otherwise the first row is edited.
  if (t.isEmpty()) {
    t.insert();
    t.fieldByName("ID").setAsInteger(extra().rid.integer(header));
  } else {
    t.first();
    t.edit();
  }
  run.writeRow(Mapping::LHC, header);
  t.post();
  // The header row is posted and synced at once.
  t.syncToDisk();
}

// Returns nullptr when no compartment row is left; each call reads the next one.
fr::TOddeleni* NactiOddeleni(TOvr98& module, bool suppressColours) {
  Run run(module, suppressColours);
  return Reader(run).compartment();
}

void UlozOddeleni(fr::TOddeleni& compartment, TOvr98& module, bool suppressColours) {
  const std::string number = std::to_string(compartment.GetODD());
  ui().setStatus("V UlozOddeleni_DB98 " + number);
  // The PROC_HS column is requested before the old rows are removed.
  module.ensureProcHs();
  removeCompartment(module, compartment.GetODD());
  // Run is built after any table change above, so it finds the fields the tables have now.
  Run run(module, suppressColours);
  Writer(run).compartment(compartment);
  ui().setStatus("Koncim UlozOddeleni_DB98 " + number);
}

}  // namespace lestra::formats::vorg98
