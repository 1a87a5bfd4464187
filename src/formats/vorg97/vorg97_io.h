#pragma once
// The Vorg 97 reader and writer: the unit header and one compartment at a time
// between the tables of a Vorg 97 module and the forest tree. Compartments go
// through the Vorg 98 reader and writer, which follow the module's layout:
// columns the older layout lacks keep their defaults and are not written.
#include <string>

#include "formats/vorg97/ovr.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::vorg97 {

// The origin of a unit whose LHC.DB row names none.
inline constexpr const char* kOrigin = "Vorg 97";

// Fills the header from the LHC.DB row: LHC_KOD, LHC_NAZ, LHP_OD, LHP_DO,
// ETAT_TO and ETAT_TV (-1 when the table lacks them), the origin from Puv_Dat
// unless it is missing, empty or "0" (then "Vorg 97").
void NactiLHC(forest::TLHC& header, TOvr& module);
// Writes the same columns and ETAT into LHC.DB (its one row; an empty table
// gets it); a value the ETAT columns refuse is left out. The header's origin
// is then set from the row as on reading.
void UlozLHC(forest::TLHC& header, TOvr& module);

// A new compartment built from the current ODDELENI row (the caller owns it);
// ODDELENI then stands on its next row. nullptr at the end of the table.
// Other land and other areas go to the first stand of the first
// sub-compartment.
forest::TOddeleni* NactiOddeleni(TOvr& module);
// Appends the compartment as new rows.
void UlozOddeleni(forest::TOddeleni& compartment, TOvr& module);

}  // namespace lestra::formats::vorg97
