#pragma once
// Felling volumes: the percentage of a storey's stock to fell in regeneration
// (by age, rotation and regeneration period) and the thinning percentage of a
// species row (by thinning group, stocking and age).
#include <string_view>

namespace lestra::forest::growth {

// The regeneration percentage from the table of 8 age rows by 6 period
// columns: column round(`OBN_DOBA` / 10) (0 outside 1 to 6), row
// (`VEK` - `OBMYTI` + 49) div 10 limited to 0 to 7.
int ProcentoTODleObmObn(int obnDoba, int vek, int obmyti);
// The storey's `PROC_HS`: the same percentage.
int PROC_HS(int obnDoba, int vek, int obmyti);
// round(`PROC_HS` x `DR_ZAS_CEL` / 100).
int SpocteneDR_TO(int procHs, int drZasCel);

// What the thinning percentage of a species row reads.
struct ThinningInput {
  std::string_view abbreviation;  // `DR_ZKR`
  int bonA = 0;                   // `BON_A`
  std::string_view lt;            // the stand group's `LT`
  int zakm = 0;                   // the storey's `ZAKM`
  int vek = 0;                    // the storey's `VEK`
  int zast = 0;                   // the row's `ZAST`
};

// The percentage of a species without a thinning group.
inline constexpr int kNoThinningGroup = 99;

// Thinning group 1 to 5 of a species; 0 for none (KOS, TS, JAL, JX, KJ, KR and
// species outside the thinning table). Spruce, fir and Douglas fir take 2 on
// sites better than 23, 1 on 1 to 23, and without a site class 2 when the
// second character of the forest type is one of B D G H L O P Q R S T V.
int ThinningGroup(std::string_view abbreviation, int bonA, std::string_view lt);

// `SpocteneN_ProcentoTV`: 99 without a thinning group; 0 for a negative age;
// else the table value interpolated between age classes, adjusted by the
// species' position when the row's share is below 25, at most 100.
int SpocteneN_ProcentoTV(const ThinningInput& input);
// round(percentage x `DR_ZAS_HA` / 100).
int SpocteneN_ObjemHaTV(int percentage, int drZasHa);
// round(percentage x `DR_ZAS_CEL` / 100).
int SpocteneDR_TV(int percentage, int drZasCel);

}  // namespace lestra::forest::growth
