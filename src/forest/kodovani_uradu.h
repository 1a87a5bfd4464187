#pragma once
// The program-wide setting "Katastr6mist9Mist": how a forest-office code below
// 200 000 written through LES_URAD is stored. A Vorg 98 data module sets it from
// its "phs.ini"; until then it is "dleDat".
#include <string>
#include <string_view>

namespace lestra::forest {

enum class KodovaniUradu {
  DleDat,   // keep the kind already stored (office or municipality)
  Ku6Mist,  // a municipality with extended powers
  Ku9Mist,  // a forest office
};

inline constexpr std::string_view kKatastr6mist9MistVychozi = "dleDat";

void SetKatastr6mist9Mist(std::string_view value);
const std::string& Katastr6mist9Mist();

// The setting compared upper-cased and without blanks. Any other value is
// reported once (naming it) and read as "DLEDAT", so no office is dropped.
KodovaniUradu KodovaniLesnihoUradu();

}  // namespace lestra::forest
