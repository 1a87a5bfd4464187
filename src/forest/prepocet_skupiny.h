#pragma once
// The program-wide answers "for all cases" of the two questions a stand
// group's recomputation asks: whether a blue regeneration-felling area may
// change, and whether hand-entered partial areas above the group area may.
#include <optional>

namespace lestra::forest {

std::optional<bool> OdpovedVsemZmenaPlochyTO();
std::optional<bool> OdpovedVsemZmenaParcialniPlochy();
// Forgets both (a new run, or a test).
void ZapomenOdpovediVsem();

}  // namespace lestra::forest
