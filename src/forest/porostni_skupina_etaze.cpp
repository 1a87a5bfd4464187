// The rules of a stand group that walk its storeys.
#include "forest/porostni_skupina.h"

namespace lestra::forest {

// Not yet walking the storeys: these come with the storey classes.
std::string TPorostniSkupina::PSKzEtaziProKont1() { return {}; }
std::string TPorostniSkupina::PSKzEtazi3() { return {}; }
std::int32_t TPorostniSkupina::CelZakmZEtazi() { return 0; }
double TPorostniSkupina::PSK_PzEtaz_PP() { return 0; }
void TPorostniSkupina::SetPSK_P_VORG(double) {}
void TPorostniSkupina::SetPSK_KVAL_Vypocet(std::int32_t value) { PlochaZKvality(value); }
void TPorostniSkupina::SetPSK_KVAL_BezVypoctu(std::int32_t value) { PlochaZKvality(value); }
double TPorostniSkupina::GetSkup_TO_P() { return 0; }
void TPorostniSkupina::SetSkup_TO_P(double) {}
double TPorostniSkupina::GetSkup_TV_P() { return 0; }
void TPorostniSkupina::SetSkup_TV_P(double) {}
double TPorostniSkupina::GetSkup_PRO_P() { return 0; }
void TPorostniSkupina::SetSkup_PRO_P(double) {}
double TPorostniSkupina::GetSkup_TV_PRO_P() { return 0; }
void TPorostniSkupina::SetSkup_TV_PRO_P(double) {}
void TPorostniSkupina::PrepocetSkupiny(bool) {}

}  // namespace lestra::forest
