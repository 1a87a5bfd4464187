#pragma once
// The IDC unit list "Seznam LHC": the units of the database in a grid, with
// the buttons that delete a unit, copy it into "LHP_NOVA" and link the detail
// tables to it. Operations that read one unit of IDC choose it here.
#include <optional>
#include <string>

#include "formats/idc/idc_module.h"

namespace lestra::app {

// The captions of the list's buttons that have an action.
inline constexpr const char* kLhcVybery = "LHC výběry";
inline constexpr const char* kZrusLhc = "Zrus LHC";
inline constexpr const char* kZobrazJenLhc = "Zobraz jen LHC";
inline constexpr const char* kKopirujLhc = "Kopíruj LHC";

// Shows the list of a connected module; the module is positioned on the unit
// chosen. preset answers for a port without the window (the command line's
// --lhc). nullopt when cancelled, or when the answer names no unit (told).
std::optional<formats::idc::UnitKey> chooseIdcUnit(formats::idc::TFU_DTB_LES& idc,
                                                   const std::optional<std::string>& preset = std::nullopt);

// "Kopíruj LHC" of the module's current unit: the new key asked in "Zadej
// LHC" until it is a pair of numbers free in "LHP_NOVA"; false when cancelled
// or the copy failed (told).
bool kopirujLhc(formats::idc::TFU_DTB_LES& idc);

// "LHC výběry" of the module's current unit: the parts of the unit listed by
// kind, copied or moved into another unit of the database, or deleted; on
// closing, pending deletions are committed or rolled back as the user decides.
void lhcVybery(formats::idc::TFU_DTB_LES& idc);

}  // namespace lestra::app
