#include "app/idc_unit_list.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_schema.h"
#include "platform/ui_port.h"

namespace lestra::app {

namespace idc = formats::idc;
using platform::IdcUnitListForm;
using platform::ui;

namespace {

// Why "LHC výběry" is shown disabled.
constexpr const char* kVyberyUnavailable =
    "Výběry částí LHC zatím nemají okno; kopírování, přesun a mazání částí nabízí příkaz \"lestra idc part\".";

void fillRows(IdcUnitListForm& form, const std::vector<idc::UnitRow>& units) {
  form.rows.clear();
  form.keys.clear();
  for (const idc::UnitRow& unit : units) {
    std::vector<std::string> texts;
    texts.reserve(unit.values.size());
    for (const auto& value : unit.values) texts.push_back(value.isNull() ? std::string() : value.asText());
    form.rows.push_back(std::move(texts));
    form.keys.push_back(unit.key.text());
  }
}

// A button's action on the unit of a row: the module is positioned on it
// first; what fails is told and the list stays open.
std::function<void(std::size_t)> onUnit(idc::TFU_DTB_LES& dtb, IdcUnitListForm& form,
                                        std::function<void()> action) {
  return [&dtb, &form, action = std::move(action)](std::size_t row) {
    try {
      const auto key = row < form.keys.size() ? idc::parseUnitKey(form.keys[row]) : std::nullopt;
      if (!key || !dtb.NastavLHC(*key)) return;
      action();
    } catch (const std::exception& e) {
      ui().error(e.what());
    }
  };
}

}  // namespace

bool kopirujLhc(idc::TFU_DTB_LES& dtb) {
  // Copies go into "LHP_NOVA"; when that is this module's database, into itself.
  idc::TFU_DTB_LES* target = &dtb;
  std::unique_ptr<idc::TFU_DTB_LES> own;
  const std::string nova = idc::novaAlias();
  if (nova != dtb.alias() && formats::db::resolveSqlAlias(nova) != dtb.connectionTarget()) {
    own = std::make_unique<idc::TFU_DTB_LES>(nova);
    if (!own->Connect()) return false;
    target = own.get();
  }
  for (;;) {
    std::vector<platform::FormField> fields = {{"LHC_KOD", "LHC_KOD :", ""}, {"LHC_KOD_ID", "LHC_KOD_ID :", ""}};
    if (!ui().fillForm("Zadej LHC", fields)) return false;
    const auto key = idc::parseUnitKey(fields[0].value + ":" + fields[1].value);
    if (!key) {
      ui().error("Zadání není v pořádku.");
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
  for (const auto& column : idc::idcTable("LHC").columns) form.columns.push_back(column.name);
  fillRows(form, dtb.SeznamLHC());
  form.preset = preset;
  form.buttons.push_back({kLhcVybery, nullptr, kVyberyUnavailable});
  form.buttons.push_back({kZrusLhc, onUnit(dtb, form, [&dtb, &form] {
                            if (dtb.ZrusLHC(true)) fillRows(form, dtb.SeznamLHC());
                          }), {}});
  form.buttons.push_back({kZobrazJenLhc, onUnit(dtb, form, [&dtb] {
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
  if (!key || !dtb.NastavLHC(*key)) {
    ui().error("V databázi IDC není LHC \"" + *answer + "\" (zadává se LHC_KOD:LHC_KOD_ID).");
    return std::nullopt;
  }
  return key;
}

}  // namespace lestra::app
