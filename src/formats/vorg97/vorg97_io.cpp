/*
 * Moves the unit header between the LHC.DB row and a TLHC through named properties. Compartments
 * go to the vorg98 reader and writer with their older-layout flag set to true. Each column is
 * looked up by name on both paths, so a column the table lacks is skipped rather than failing.
 * originOf sets the header's origin the same way after reading and after writing.
 */
#include "formats/vorg97/vorg97_io.h"

#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/db/engine_error.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::formats::vorg97 {

namespace {

namespace fw = framework;
using platform::ui;

// Copied on reading only when not null, so a null column leaves the header's value as it was.
constexpr const char* kCopied[] = {"LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO"};
// Written besides: the origin travels with the unit rather than being lost.
constexpr const char* kWritten[] = {"LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO", "Puv_Dat"};
// Written from the property text. On reading, ETAT_TO and ETAT_TV come back as integers and ETAT
// as text.
constexpr const char* kEtat[] = {"ETAT_TO", "ETAT_TV", "ETAT"};

// The origin a row gives: Puv_Dat unless it is missing, empty or "0".
std::string originOf(db::Table& t) {
  db::Field* f = t.findField("Puv_Dat");
  const std::string v = f ? fw::TrimSpacesAndNuls(f->asString()) : std::string();
  // Example: a Puv_Dat of "0", or one left blank, gives kOrigin; any other value is used as it is.
  return v.empty() || v == "0" ? std::string(kOrigin) : v;
}

db::Table& lhcRow(TOvr& module) {
  db::Table& t = module.table(DataTable::LHC);
  // Positions on the first row, the only row this code reads or edits.
  t.first();
  return t;
}

}  // namespace

void NactiLHC(forest::TLHC& header, TOvr& module) {
  db::Table& t = lhcRow(module);
  if (t.isEmpty()) return;
  // RId keeps the row's ID, so writing back into an empty table can give the new row the same ID.
  if (db::Field* id = t.findField("ID")) fw::SetPropertyValueText(&header, "RId", id->asString());
  for (const char* c : kCopied)
    if (db::Field* f = t.findField(c); f && !f->isNull()) fw::SetPropertyValueText(&header, c, f->asString());
  for (const char* c : {"ETAT_TO", "ETAT_TV"}) {
    db::Field* f = t.findField(c);
    // A missing ETAT_TO or ETAT_TV column gives "-1", so the header can tell a missing column from
    // a value.
    fw::SetPropertyValueText(&header, c, f ? std::to_string(f->asInteger()) : std::string("-1"));
  }
  // Read as well as written, so a copy keeps it.
  if (db::Field* f = t.findField("ETAT"); f && !f->isNull()) fw::SetPropertyValueText(&header, "ETAT", f->asString());
  header.SetPUVOD_DAT(originOf(t));
}

void UlozLHC(forest::TLHC& header, TOvr& module) {
  db::Table& t = lhcRow(module);
  if (t.isEmpty()) {
    // Only a new row gets its ID from RId; an existing row keeps its own.
    t.insert();
    if (db::Field* id = t.findField("ID")) id->setAsString(fw::GetPropertyValueText(&header, "RId"));
  } else {
    t.edit();
  }
  std::string designation = fw::GetPropertyValueText(&header, "CeleOznaceni");
  // The designation names the unit in what put reports; without CeleOznaceni, the header's Name is
  // used.
  if (designation.empty()) designation = header.Name();
  for (const char* c : kWritten) {
    db::Field* f = t.findField(c);
    if (f == nullptr) continue;
    // Puv_Dat is the only column whose property has another name: it is read from PUVOD_DAT.
    const std::string v = fw::GetPropertyValueText(&header, std::string_view(c) == "Puv_Dat" ? "PUVOD_DAT" : c);
    try {
      // An empty value, or one that put refuses, clears the column instead of keeping the old
      // text. An engine error is shown to the user and the loop goes on with the next column.
      if (v.empty())
        f->clear();
      else if (!module.textColumns().put(*f, v, designation, "LHC.DB"))
        f->clear();
    } catch (const db::EngineError& e) {
      ui().message("LHC.DB: " + std::string(c) + " \"" + v + "\": " + e.text());
    }
  }
  for (const char* c : kEtat) {
    db::Field* f = t.findField(c);
    if (f == nullptr) continue;
    try {
      // Unlike the columns above, an engine error here gives no message.
      f->setAsString(fw::GetPropertyValueText(&header, c));
    } catch (const db::EngineError&) {
      // a value the column refuses is left out
    }
  }
  // Read back from the row, so the header's origin matches what was stored: a Puv_Dat written
  // empty gives kOrigin.
  header.SetPUVOD_DAT(originOf(t));
  t.post();
  // post ends the insert or edit, and syncToDisk then flushes the row.
  t.syncToDisk();
}

// true selects the older-layout handling in the vorg98 reader; the caller owns the compartment it
// returns.
forest::TOddeleni* NactiOddeleni(TOvr& module) { return vorg98::NactiOddeleni(module, true); }

void UlozOddeleni(forest::TOddeleni& compartment, TOvr& module) {
  vorg98::UlozOddeleni(compartment, module, true);
}

}  // namespace lestra::formats::vorg97
