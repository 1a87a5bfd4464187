/*
 * Builds the IDC unit list and its parts window as forms for the UI port: each form holds grid
 * rows as text, keys kept in step with the rows, and buttons whose callbacks act on the module.
 * chooseIdcUnit fills the grid from SeznamLHC, wires its buttons through onUnit, which positions
 * the module on the row's unit before each action, and after the window closes positions the
 * module on the answer. lhcVybery keeps the shown list's kind and key values in locals that every
 * button callback captures by reference, so those callbacks are only valid while the call runs.
 * kopirujLhc repeats the key dialog until a copy succeeds, the user cancels, or a copy to a free
 * key fails.
 */
#include "app/idc_unit_list.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/db/sql_aliases.h"
#include "formats/idc/dtb_vyb.h"
#include "formats/idc/idc_schema.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace idc = formats::idc;
using platform::IdcUnitListForm;
using platform::ui;

namespace {

// The values of a row as the grid shows them (null as an empty cell).
std::vector<std::string> texts(const std::vector<formats::db::SqlValue>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  // A null value becomes an empty string, so every cell has text.
  for (const auto& value : values) out.push_back(value.isNull() ? std::string() : value.asText());
  return out;
}

void fillRows(IdcUnitListForm& form, const std::vector<idc::UnitRow>& units) {
  // Rows and keys are cleared and filled together in the same order, so a grid row index is also
  // an index into keys.
  form.rows.clear();
  form.keys.clear();
  for (const idc::UnitRow& unit : units) {
    form.rows.push_back(texts(unit.values));
    form.keys.push_back(unit.key.text());
  }
}

// A button's action on the unit of a row: the module is positioned on it
// first; what fails is told and the list stays open.
std::function<void(std::size_t)> onUnit(idc::TFU_DTB_LES& dtb, IdcUnitListForm& form,
                                        std::function<void()> action) {
  // The module and the form are captured by reference and must outlive the window; in
  // chooseIdcUnit both live until the call returns.
  return [&dtb, &form, action = std::move(action)](std::size_t row) {
    try {
      // A row outside the keys, a key that does not parse, or a unit NastavLHC refuses skips the
      // action without a message.
      const auto key = row < form.keys.size() ? idc::parseUnitKey(form.keys[row]) : std::nullopt;
      if (!key || !dtb.NastavLHC(*key)) return;
      action();
    } catch (const std::exception& e) {
      ui().error(e.what());
    }
  };
}

}  // namespace

void lhcVybery(idc::TFU_DTB_LES& dtb) {
  const auto unit = dtb.currentUnit();
  // Without a current unit no window is shown.
  if (!unit) return;
  idc::TFDtbVyb vyb(dtb);
  platform::IdcPartSelectionForm form;
  form.caption = std::string(kLhcVybery) + " " + unit->text() + " " + dtb.currentName();
  // The list shown: its kind and the key values of its rows.
  std::optional<idc::PartKind> kind;
  std::vector<std::vector<formats::db::SqlValue>> keys;
  // kind, keys and grid rows are replaced together, so a row index into the grid also picks its
  // key values.
  auto list = [&](idc::PartKind k) {
    idc::PartList l = vyb.Vyber(k);
    kind = k;
    keys = std::move(l.rows);
    form.columns = l.columns;
    form.rows.clear();
    for (const auto& row : keys) form.rows.push_back(texts(row));
  };
  // An action on a row of the list; what fails is told and the window stays.
  // The list is read again after an action that takes the part away.
  auto onRow = [&](std::function<void(const std::vector<formats::db::SqlValue>&)> action, bool refresh) {
    return [&, refresh, action = std::move(action)](std::optional<std::size_t> row) {
      try {
        // Nothing happens before a list is chosen, without a selected row, or when the row index
        // is past the keys.
        if (!kind || !row || *row >= keys.size()) return;
        action(keys[*row]);
        // Re-reading the same kind removes a moved or deleted part from the grid.
        if (refresh) list(*kind);
      } catch (const std::exception& e) {
        ui().error(e.what());
      }
    };
  };
  // A cancelled key dialog yields nullopt, and then copy and move do nothing; a chosen key is also
  // shown as the form's target.
  auto target = [&]() -> std::optional<idc::UnitKey> {
    auto key = vyb.ZadejLHC();
    if (key) form.target = key->text();
    return key;
  };
  using idc::PartKind;
  for (auto [caption, k] : {std::pair{"Výběr ODD", PartKind::Oddeleni}, std::pair{"Výběr POR", PartKind::Porost},
                            std::pair{"Výběr PSK", PartKind::Skupina}, std::pair{"Výběr BZL", PartKind::Bezlesi},
                            std::pair{"Výběr JP", PartKind::JinyPozemek}}) {
    form.buttons.push_back({caption,
                            [&, k = k](std::optional<std::size_t>) {
                              try {
                                list(k);
                              } catch (const std::exception& e) {
                                ui().error(e.what());
                              }
                            },
                            false});
  }
  form.buttons.push_back({"Kopíruj do jiného LHC", onRow([&](const auto& key) {
                            // onRow has already checked that a list is shown, so kind is set here.
                            if (auto to = target()) vyb.Kopiruj(*kind, key, *to);
                          }, false),
                          true});
  form.buttons.push_back({"Přesuň do jiného LHC", onRow([&](const auto& key) {
                            if (auto to = target()) vyb.Presun(*kind, key, *to);
                          }, true),
                          true});
  form.buttons.push_back({"Smaž", onRow([&](const auto& key) { vyb.Smaz(*kind, key, false); }, true), true});
  form.buttons.push_back({"Smaž por.půdu", onRow([&](const auto& key) { vyb.Smaz(*kind, key, true); }, true), true});
  form.buttons.push_back({"Ukonči transakci",
                          [&](std::optional<std::size_t>) {
                            try {
                              vyb.UkonciTransakci();
                            } catch (const std::exception& e) {
                              ui().error(e.what());
                            }
                          },
                          false});
  ui().showIdcPartSelection(form);
  // A transaction left open when the window closes is ended here.
  if (vyb.pending()) vyb.UkonciTransakci();
}

bool kopirujLhc(idc::TFU_DTB_LES& dtb) {
  // Copies go into "LHP_NOVA"; when that is this module's database, into itself.
  idc::TFU_DTB_LES* target = &dtb;
  std::unique_ptr<idc::TFU_DTB_LES> own;
  const std::string nova = idc::novaAlias();
  // A second connection is opened only when "LHP_NOVA" is another alias and resolves to a
  // different connection target; it is closed when the function returns.
  if (nova != dtb.alias() && formats::db::resolveSqlAlias(nova) != dtb.connectionTarget()) {
    own = std::make_unique<idc::TFU_DTB_LES>(nova);
    if (!own->Connect()) return false;
    target = own.get();
  }
  for (;;) {
    std::vector<platform::FormField> fields = {{"LHC_KOD", "LHC_KOD :", ""}, {"LHC_KOD_ID", "LHC_KOD_ID :", ""}};
    if (!ui().fillForm("Zadej LHC", fields)) return false;
    // The two fields are joined with a colon, e.g. "12" and "3" give "12:3", the form parseUnitKey
    // reads.
    const auto key = idc::parseUnitKey(fields[0].value + ":" + fields[1].value);
    if (!key) {
      ui().error("Zadání není v pořádku.");
      // An input that does not parse is told and the dialog is shown again.
      continue;
    }
    // A key already taken is refused by the copy, which asks for another one.
    const bool taken = target->hasUnit(*key);
    if (dtb.KopirujLHC(*target, *key)) return true;
    if (!taken) return false;
  }
}

std::optional<idc::UnitKey> chooseIdcUnit(idc::TFU_DTB_LES& dtb, const std::optional<std::string>& preset) {
  IdcUnitListForm form;
  // The grid's columns come from the IDC schema of table LHC.
  for (const auto& column : idc::idcTable("LHC").columns) form.columns.push_back(column.name);
  fillRows(form, dtb.SeznamLHC());
  form.preset = preset;
  form.buttons.push_back({kLhcVybery, onUnit(dtb, form, [&dtb] { lhcVybery(dtb); }), {}});
  form.buttons.push_back({kZrusLhc, onUnit(dtb, form, [&dtb, &form] {
                            // The grid is refilled only when ZrusLHC reports the unit deleted.
                            if (dtb.ZrusLHC(true)) fillRows(form, dtb.SeznamLHC());
                          }), {}});
  form.buttons.push_back({kZobrazJenLhc, onUnit(dtb, form, [&dtb] {
                            // The button toggles the links: linked modules are unlinked, others
                            // linked.
                            if (dtb.linked())
                              dtb.ZrusVazby();
                            else
                              dtb.NastavVazby();
                          }), {}});
  form.buttons.push_back({kKopirujLhc, onUnit(dtb, form, [&dtb, &form] {
                            // A copy into this database is a new row of the list.
                            if (kopirujLhc(dtb)) fillRows(form, dtb.SeznamLHC());
                          }), {}});

  const auto answer = ui().chooseIdcUnit(form);
  if (!answer) return std::nullopt;
  const auto key = idc::parseUnitKey(*answer);
  // An answer that does not parse, or names no unit in the module, is told and gives nullopt.
  if (!key || !dtb.NastavLHC(*key)) {
    ui().error("V databázi IDC není LHC \"" + *answer + "\" (zadává se LHC_KOD:LHC_KOD_ID).");
    return std::nullopt;
  }
  return key;
}

}  // namespace lestra::app
