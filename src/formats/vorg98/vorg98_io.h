#pragma once
// The Vorg 98 reader and writer: the unit header and one compartment at a time
// between the tables of a data module and the forest tree. Every column goes
// through the column tables (vorg98_columns.h), bound to the class registry
// once per run.
#include <string>
#include <vector>

#include "formats/vorg98/ovr98.h"

namespace lestra::forest {
class TLHC;
class TOddeleni;
}  // namespace lestra::forest

namespace lestra::formats::vorg98 {

// The writer's program-wide bark-free storing: off at start. While it is on,
// the species volumes are stored without bark with the correction in
// STAV_ZPRAC that the reader undoes.
bool UkladatOdkorneno();
void SetUkladatOdkorneno(bool on);

// The properties of the column tables that their classes do not publish
// ("TPorost.PAS_OHR (POROST.DB: PAS_OHR)"): their columns do not travel. The
// reader and writer name them in one message per run.
const std::vector<std::string>& UnboundProperties();

// Fills the header from the current LHC.DB row.
void NactiLHC(forest::TLHC& header, TOvr98& module);
// Writes the header into LHC.DB (its one row; an empty table gets it), adding
// the column LHO when the table lacks it.
void UlozLHC(forest::TLHC& header, TOvr98& module);

// A new compartment built from the current ODDELENI row (the caller owns it);
// ODDELENI then stands on its next row. nullptr at the end of the table.
// The source tables are only read.
forest::TOddeleni* NactiOddeleni(TOvr98& module, bool suppressColours);
// Appends the compartment as new rows; the new IDs are stored back into the
// elements.
void UlozOddeleni(forest::TOddeleni& compartment, TOvr98& module, bool suppressColours);

}  // namespace lestra::formats::vorg98
